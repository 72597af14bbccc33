// Pulsing elements step together, once a second, and the clock stops when none is left.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { joinPulse, PULSE_DIM_CLASS, PULSE_STEP_MS } from './steppedPulse';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const dimmed = (...elements: Element[]) => elements.map((element) => element.classList.contains(PULSE_DIM_CLASS));

describe('the stepped pulse', () => {
  it('dims and brightens every pulsing element in the same step, a late one in phase', () => {
    const dot = document.createElement('span');
    const companionDot = document.createElement('span');
    const leaveDot = joinPulse(dot);
    expect(dimmed(dot)).toEqual([false]);
    vi.advanceTimersByTime(PULSE_STEP_MS);
    expect(dimmed(dot)).toEqual([true]);
    const leaveCompanion = joinPulse(companionDot);
    expect(dimmed(dot, companionDot)).toEqual([true, true]);
    vi.advanceTimersByTime(PULSE_STEP_MS);
    expect(dimmed(dot, companionDot)).toEqual([false, false]);
    vi.advanceTimersByTime(PULSE_STEP_MS - 1);
    expect(dimmed(dot, companionDot)).toEqual([false, false]);
    vi.advanceTimersByTime(1);
    expect(dimmed(dot, companionDot)).toEqual([true, true]);

    leaveDot();
    expect(dimmed(dot)).toEqual([false]);
    vi.advanceTimersByTime(PULSE_STEP_MS);
    expect(dimmed(dot, companionDot)).toEqual([false, false]);
    leaveCompanion();
    expect(vi.getTimerCount()).toBe(0);
  });
});
