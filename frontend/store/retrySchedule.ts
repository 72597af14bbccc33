// When chapter texts the library refused are written again: soon at first, then less and less
// often, so that a disk with space again or a service that answers again has them within half a
// minute, without the page knocking every moment at a storage that keeps refusing. A write that
// succeeds elsewhere meanwhile says the storage is back: the texts go at once.

const RETRY_DELAYS_MS = [2_000, 4_000, 8_000, 15_000, 30_000] as const;

/** Two retries asked for by successful writes are at least this far apart. */
export const RETRY_NOW_GAP_MS = 1_000;

/** The wait before the next retry, after `failedRetries` retries in a row failed. */
export function retryDelayMs(failedRetries: number): number {
  const last = RETRY_DELAYS_MS.length - 1;
  return RETRY_DELAYS_MS[Math.min(Math.max(0, Math.floor(failedRetries)), last)] as number;
}

export class RetrySchedule {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private failedRetries = 0;
  private running = false;
  private lastRunAt = -Infinity;

  /** `retry` writes what waits; it answers whether anything still waits afterwards. */
  constructor(
    private readonly retry: () => Promise<boolean>,
    private readonly now: () => number = Date.now,
  ) {}

  /** Something waits: a retry is due after the current wait (a new episode starts with the shortest). */
  start(): void {
    if (this.timer !== null || this.running) return;
    this.timer = setTimeout(() => void this.run(), retryDelayMs(this.failedRetries));
  }

  /** A write succeeded: what waits is retried now rather than at its time. */
  retryNow(): void {
    if (this.timer === null || this.running || this.now() - this.lastRunAt < RETRY_NOW_GAP_MS) return;
    void this.run();
  }

  /** Nothing waits any more. */
  stop(): void {
    this.clearTimer();
    this.failedRetries = 0;
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private async run(): Promise<void> {
    this.clearTimer();
    this.running = true;
    this.lastRunAt = this.now();
    let waiting: boolean;
    try {
      waiting = await this.retry();
    } catch {
      waiting = true;
    }
    this.running = false;
    if (!waiting) {
      this.stop();
      return;
    }
    this.failedRetries += 1;
    this.start();
  }
}
