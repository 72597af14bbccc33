import { describe, expect, it } from 'vitest';
import { SerialQueue } from './serialQueue';

/** Lets the promise callbacks queued so far (and the ones they queue) run. */
async function settle(rounds = 50): Promise<void> {
  for (let round = 0; round < rounds; round += 1) await Promise.resolve();
}

function deferred() {
  let resolve!: () => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('SerialQueue', () => {
  it('starts each task after the one before has settled, and a failure does not stop the next', async () => {
    const queue = new SerialQueue();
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
    const queue = new SerialQueue();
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

  it('starts a task handed to an idle queue a step later, after what the caller does in the same turn', async () => {
    const queue = new SerialQueue();
    const steps: string[] = [];
    const done = queue.enqueue(() => {
      steps.push('task');
    });
    steps.push('caller');
    await done;
    expect(steps).toEqual(['caller', 'task']);
    // A task that throws at once gives a rejected promise, and the queue goes on.
    await expect(queue.enqueue(() => { throw new Error('at once'); })).rejects.toThrow('at once');
    await expect(queue.enqueue(() => 3)).resolves.toBe(3);
  });

  it('with idleStart "now": starts a task at once when idle, and runs the ones handed in meanwhile one after another in order', async () => {
    const lock = new SerialQueue({ idleStart: 'now' });
    const steps: string[] = [];
    let release!: () => void;
    const first = lock.enqueue(async () => {
      steps.push('first starts');
      // Handed in while the first runs (even from inside it): waits for it.
      void lock.enqueue(async () => {
        steps.push('nested');
      });
      await new Promise<void>((resolve) => (release = resolve));
      steps.push('first ends');
    });
    const failing = lock.enqueue(async () => {
      steps.push('failing');
      throw new Error('no');
    });
    const last = lock.enqueue(async () => {
      steps.push('last');
    });
    expect(steps).toEqual(['first starts']);
    expect(lock.busy).toBe(true);
    release();
    await first;
    await expect(failing).rejects.toThrow('no');
    await last;
    expect(steps).toEqual(['first starts', 'first ends', 'nested', 'failing', 'last']);
    expect(lock.busy).toBe(false);

    // Idle again: the next task starts before enqueue() returns; a task that throws at once rejects.
    void lock.enqueue(async () => {
      steps.push('again');
    });
    expect(steps.at(-1)).toBe('again');
    await expect(lock.enqueue(() => { throw new Error('at once'); })).rejects.toThrow('at once');
  });
});
