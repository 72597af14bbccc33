// The serial queue that every chapter write passes through, so an older write can never land after a newer one.

const ignore = (): void => undefined;

export class SaveQueue {
  private tail: Promise<void> = Promise.resolve();

  /** Starts the task once every earlier task has settled; answers the task's own outcome. */
  enqueue<T>(task: () => Promise<T> | T): Promise<T> {
    const result = this.tail.then(() => task());
    this.tail = result.then(ignore, ignore);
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

/**
 * Waits for every promise, then rejects with the first failure. Unlike Promise.all it never reports
 * before the other writes have landed, so nothing that follows can race a write still in flight.
 */
export async function settleAll(promises: readonly Promise<unknown>[]): Promise<void> {
  const outcomes = await Promise.allSettled(promises);
  const failure = outcomes.find((outcome): outcome is PromiseRejectedResult => outcome.status === 'rejected');
  if (failure) throw failure.reason;
}
