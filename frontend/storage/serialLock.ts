// A first-come, first-served lock for asynchronous work: each task starts only after every task
// handed in before it has settled, whether it succeeded or failed.
export class SerialLock {
  private tail: Promise<unknown> = Promise.resolve();

  run<T>(task: () => Promise<T>): Promise<T> {
    const result = this.tail.then(task);
    this.tail = result.catch(() => undefined);
    return result;
  }
}
