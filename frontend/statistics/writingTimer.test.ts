import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createWritingTimer, type TimerStatus } from './writingTimer';

let hidden = false;

function startTimer(addWritingMinute = vi.fn(async () => {})) {
  const statuses: TimerStatus[] = [];
  const timer = createWritingTimer({ addWritingMinute, onStatusChange: (status) => statuses.push(status), isPageHidden: () => hidden });
  return { timer, addWritingMinute, statuses };
}

/** The writer types once a second from now until `seconds` seconds later. */
function typeFor(timer: ReturnType<typeof createWritingTimer>, seconds: number) {
  timer.noteWritingActivity();
  for (let second = 0; second < seconds; second += 1) {
    vi.advanceTimersByTime(1000);
    timer.noteWritingActivity();
  }
}

beforeEach(() => {
  hidden = false;
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 0, 5, 9, 0, 0));
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the writing timer', () => {
  it('counts 90 s of typing, the first two minutes of a stop and 30 s more as four minutes', () => {
    const { timer, addWritingMinute, statuses } = startTimer();
    typeFor(timer, 90);
    vi.advanceTimersByTime(180_000);
    expect(timer.status()).toBe('paused');
    expect(addWritingMinute).toHaveBeenCalledTimes(3);
    typeFor(timer, 30);
    expect(addWritingMinute).toHaveBeenCalledTimes(4);
    expect(statuses).toEqual(['recording', 'paused', 'recording']);
  });

  it('counts a tick that comes 12 s late as 5 s', () => {
    const { timer, addWritingMinute } = startTimer();
    timer.toggleFocusTimer();
    vi.advanceTimersByTime(50_000);
    // The machine sleeps: the clock moves on without the interval running.
    vi.setSystemTime(Date.now() + 11_000);
    vi.advanceTimersByTime(1000);
    vi.advanceTimersByTime(4000);
    expect(addWritingMinute).not.toHaveBeenCalled(); // 50 + 5 + 4 s
    vi.advanceTimersByTime(1000);
    expect(addWritingMinute).toHaveBeenCalledTimes(1);
  });

  it('keeps the remainder across pauses: two stretches of 40 s make one minute', () => {
    const { timer, addWritingMinute } = startTimer();
    timer.toggleFocusTimer();
    vi.advanceTimersByTime(40_000);
    timer.toggleFocusTimer();
    vi.advanceTimersByTime(600_000);
    expect(addWritingMinute).not.toHaveBeenCalled();
    timer.toggleFocusTimer();
    vi.advanceTimersByTime(20_000);
    expect(addWritingMinute).toHaveBeenCalledTimes(1);
  });

  it('pauses recording when the window is left, but keeps the focus timer running', () => {
    const { timer, addWritingMinute } = startTimer();
    timer.noteWritingActivity();
    timer.pauseForInactiveWindow();
    expect(timer.status()).toBe('paused');
    vi.advanceTimersByTime(120_000);
    expect(addWritingMinute).not.toHaveBeenCalled();

    timer.toggleFocusTimer();
    timer.pauseForInactiveWindow();
    timer.noteWritingActivity();
    vi.advanceTimersByTime(180_000); // no idle limit in focus
    expect(timer.status()).toBe('focus');
    expect(addWritingMinute).toHaveBeenCalledTimes(3);
    timer.toggleFocusTimer();
    expect(timer.status()).toBe('paused');
  });

  it('does not start on typing while the page is hidden', () => {
    const { timer } = startTimer();
    hidden = true;
    timer.noteWritingActivity();
    expect(timer.status()).toBe('ready');
  });

  it('warns about a failed minute save and does not retry it', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const addWritingMinute = vi.fn(async () => {
      throw new Error('disk full');
    });
    const { timer } = startTimer(addWritingMinute);
    timer.toggleFocusTimer();
    vi.advanceTimersByTime(60_000);
    await vi.runAllTicks();
    await Promise.resolve();
    expect(warn).toHaveBeenCalledWith('Writing timer save failed', expect.any(Error));
    vi.advanceTimersByTime(59_000);
    expect(addWritingMinute).toHaveBeenCalledTimes(1);
  });

  it('keeps no clock running while it does not count, so an idle page is never woken', () => {
    const { timer } = startTimer();
    expect(vi.getTimerCount()).toBe(0);
    typeFor(timer, 5);
    expect(vi.getTimerCount()).toBe(2); // the tick and the two-minute pause
    vi.advanceTimersByTime(120_000);
    expect(timer.status()).toBe('paused');
    expect(vi.getTimerCount()).toBe(0);
    timer.toggleFocusTimer();
    expect(vi.getTimerCount()).toBe(1);
    timer.toggleFocusTimer();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('stops counting once disposed', () => {
    const { timer, addWritingMinute } = startTimer();
    timer.toggleFocusTimer();
    timer.dispose();
    vi.advanceTimersByTime(120_000);
    expect(addWritingMinute).not.toHaveBeenCalled();
  });
});
