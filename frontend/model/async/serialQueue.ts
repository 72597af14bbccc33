// A first-come, first-served queue for asynchronous work: each task starts only after every task
// handed in before it has settled, whether it succeeded or failed, and answers its own outcome.
// It imports nothing, so every layer may use it: the storage's locks, the store's save queue and
// the cloud cache's flushes all order their work with it.
// The whole save path: docs/save-path.md.

/**
 * When a task handed to an idle queue starts. `next step` (a microtask later) lets the caller
 * change the state the task reads in the same turn; `now` makes its first step (a bridge call)
 * leave before what the page does next in this turn, such as the redraw a state change has
 * scheduled. A task queued behind another always starts a step after that one has settled.
 */
export type IdleStart = 'next step' | 'now';

export class SerialQueue {
  private tail: Promise<void> = Promise.resolve();
  private unsettled = 0;
  private readonly idleStart: IdleStart;

  constructor({ idleStart = 'next step' }: { idleStart?: IdleStart } = {}) {
    this.idleStart = idleStart;
  }

  /** Something handed in is still waiting or running. */
  get busy(): boolean {
    return this.unsettled > 0;
  }

  /** Starts the task once every earlier task has settled; answers the task's own outcome. */
  enqueue<T>(task: () => Promise<T> | T): Promise<T> {
    const previous = this.tail;
    const startsNow = this.idleStart === 'now' && this.unsettled === 0;
    // The new tail is in place before the task starts: one handed in while it runs waits for it.
    let release!: () => void;
    this.tail = new Promise<void>((resolve) => (release = resolve));
    this.unsettled += 1;
    const result = startsNow ? startNow(task) : previous.then(() => task());
    const settle = () => {
      this.unsettled -= 1;
      release();
    };
    result.then(settle, settle);
    return result;
  }

  /** Resolves once the queue is empty, including tasks added while waiting. Never rejects. */
  async idle(): Promise<void> {
    let seen: Promise<void>;
    do {
      seen = this.tail;
      await seen;
    } while (seen !== this.tail);
  }
}

/** Runs `task` now; a task that throws before its first step gives a rejected promise. */
export function startNow<T>(task: () => Promise<T> | T): Promise<T> {
  try {
    return Promise.resolve(task());
  } catch (error) {
    return Promise.reject(error);
  }
}
