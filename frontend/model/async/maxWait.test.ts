import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MaxWait } from './maxWait';

describe('MaxWait', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('is armed once: arming again does not put it off, and it stays due until stopped', () => {
    const onDue = vi.fn();
    const wait = new MaxWait(1000, onDue);
    wait.arm();
    vi.advanceTimersByTime(600);
    wait.arm();
    vi.advanceTimersByTime(400);
    expect(onDue).toHaveBeenCalledTimes(1);
    expect(wait.isDue()).toBe(true);
    wait.arm();
    vi.advanceTimersByTime(2000);
    expect(onDue).toHaveBeenCalledTimes(1);
    wait.stop();
    expect(wait.isDue()).toBe(false);
  });

  it('stopped while running, it never falls due', () => {
    const onDue = vi.fn();
    const wait = new MaxWait(1000, onDue);
    wait.arm();
    vi.advanceTimersByTime(500);
    wait.stop();
    vi.advanceTimersByTime(1000);
    expect(onDue).not.toHaveBeenCalled();
    expect(wait.isDue()).toBe(false);
  });
});
