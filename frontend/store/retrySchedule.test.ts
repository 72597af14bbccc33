import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RETRY_NOW_GAP_MS, RetrySchedule, retryDelayMs } from './retrySchedule';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the wait before a retry', () => {
  it.each([
    [0, 2_000],
    [1, 4_000],
    [2, 8_000],
    [3, 15_000],
    [4, 30_000],
    [9, 30_000],
    [-1, 2_000],
  ])('after %i failed retries: %i ms', (failed, wait) => {
    expect(retryDelayMs(failed)).toBe(wait);
  });
});

/** A schedule whose retries answer the outcomes given, in turn; `runs` lists when each ran. */
function scheduleAnswering(...outcomes: boolean[]) {
  const runs: number[] = [];
  const started = Date.now();
  const schedule = new RetrySchedule(async () => {
    runs.push(Date.now() - started);
    return outcomes.shift() ?? false;
  });
  return { schedule, runs };
}

describe('retrying by itself', () => {
  it('waits longer after each failed retry and stops once nothing waits', async () => {
    const { schedule, runs } = scheduleAnswering(true, true, true, false);
    schedule.start();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(runs).toEqual([2_000, 6_000, 14_000, 29_000]);
  });

  it('a successful write elsewhere retries at once, but not twice within a second', async () => {
    const { schedule, runs } = scheduleAnswering(true, true, false);
    schedule.start();
    await vi.advanceTimersByTimeAsync(500);
    schedule.retryNow();
    await vi.advanceTimersByTimeAsync(0);
    schedule.retryNow();
    await vi.advanceTimersByTimeAsync(RETRY_NOW_GAP_MS);
    schedule.retryNow();
    await vi.advanceTimersByTimeAsync(0);
    expect(runs).toEqual([500, 1_500]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(runs).toEqual([500, 1_500, 9_500]);
  });

  it('a retry asked for while nothing waits does nothing; a new failure starts again at the shortest wait', async () => {
    const { schedule, runs } = scheduleAnswering(true, false, false);
    schedule.retryNow();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(runs).toEqual([]);
    schedule.start();
    await vi.advanceTimersByTimeAsync(7_000);
    expect(runs).toEqual([12_000, 16_000]);
    schedule.start();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(runs).toEqual([12_000, 16_000, 19_000]);
  });
});
