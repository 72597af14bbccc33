import { describe, expect, it } from 'vitest';
import { SaveQueue, settleAll } from './saveQueue';
import { settle } from '../testing/testRepository';

function deferred() {
  let resolve!: () => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('SaveQueue', () => {
  it('starts each task after the one before has settled, and a failure does not stop the next', async () => {
    const queue = new SaveQueue();
    const log: string[] = [];
    const first = deferred();
    const a = queue.enqueue(async () => {
      log.push('a start');
      await first.promise;
      log.push('a end');
    });
    const b = queue.enqueue(async () => {
      log.push('b');
      return 2;
    });
    await settle();
    expect(log).toEqual(['a start']);
    first.reject(new Error('disk full'));
    await expect(a).rejects.toThrow('disk full');
    await expect(b).resolves.toBe(2);
    expect(log).toEqual(['a start', 'b']);
  });

  it('idle waits for tasks added while it waits', async () => {
    const queue = new SaveQueue();
    const gate = deferred();
    const later = deferred();
    let idle = false;
    void queue.enqueue(() => gate.promise);
    void queue.idle().then(() => {
      idle = true;
    });
    void queue.enqueue(() => later.promise);
    gate.resolve();
    await settle();
    expect(idle).toBe(false);
    later.reject(new Error('x'));
    await settle();
    expect(idle).toBe(true);
  });
});

describe('settleAll', () => {
  it('rejects with the first failure only after every promise has settled', async () => {
    const slow = deferred();
    let outcome = 'pending';
    settleAll([Promise.reject(new Error('first')), slow.promise]).then(
      () => (outcome = 'resolved'),
      (error: Error) => (outcome = error.message),
    );
    await settle();
    expect(outcome).toBe('pending');
    slow.resolve();
    await settle();
    expect(outcome).toBe('first');
  });
});
