// The longest something may be put off: the autosave saves during a long burst of typing once it
// runs out, though the text never rests.

/**
 * A wait armed once and not restarted by later changes. When it runs out it is due, and stays due
 * until it is stopped, so the one it is for may act when nothing holds it back any more.
 */
export class MaxWait {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private due = false;

  constructor(
    private readonly waitMs: number,
    private readonly onDue: () => void,
  ) {}

  /** Starts the wait unless it is running or due already. */
  arm(): void {
    if (this.timer !== null || this.due) return;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.due = true;
      this.onDue();
    }, this.waitMs);
  }

  /** The wait has run out and has not been stopped since. */
  isDue(): boolean {
    return this.due;
  }

  /** Ends the wait, running or due. */
  stop(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.due = false;
  }
}
