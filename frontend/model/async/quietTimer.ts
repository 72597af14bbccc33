// A delay that runs once what it follows has rested: the autosave and the draft staging wait so
// for the unsaved text to stop changing.
// The whole save path: docs/save-path.md.

/** Runs once the followed value has stayed the same (by `same`) for its delay. */
export class QuietTimer<T> {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private pending: T | null = null;

  constructor(
    private readonly delayMs: number,
    private readonly same: (next: T, current: T) => boolean,
  ) {}

  /** Follows `pending`: the same value keeps the delay running, another restarts it, null stops it. */
  follow(pending: T | null, run: (pending: T) => void): void {
    const current = this.pending;
    if (pending !== null && current !== null && this.same(pending, current)) return;
    this.clear();
    if (pending === null) return;
    this.pending = pending;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.pending = null;
      run(pending);
    }, this.delayMs);
  }

  /** What the running delay will run for, or null. */
  waiting(): T | null {
    return this.pending;
  }

  clear(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.pending = null;
  }
}
