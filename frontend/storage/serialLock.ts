// A first-come, first-served lock for asynchronous work: each task starts only after every task
// handed in before it has settled, whether it succeeded or failed. A task handed to an idle lock
// starts at once, so its first step (a bridge call) leaves before what the page does next in this
// turn, such as the redraw a state change has scheduled.
export class SerialLock {
  private tail: Promise<void> = Promise.resolve();
  private unsettled = 0;

  /** Nothing handed in is still waiting or running. */
  get idle(): boolean {
    return this.unsettled === 0;
  }

  run<T>(task: () => Promise<T>): Promise<T> {
    const previous = this.tail;
    const idle = this.unsettled === 0;
    // The new tail is in place before the task starts: one handed in while it runs waits for it.
    let release!: () => void;
    this.tail = new Promise<void>((resolve) => (release = resolve));
    this.unsettled += 1;
    const result = idle ? startNow(task) : previous.then(task);
    const settle = () => {
      this.unsettled -= 1;
      release();
    };
    result.then(settle, settle);
    return result;
  }
}

/** Runs `task` now; a task that throws before its first step gives a rejected promise. */
export function startNow<T>(task: () => Promise<T>): Promise<T> {
  try {
    return Promise.resolve(task());
  } catch (error) {
    return Promise.reject(error);
  }
}
