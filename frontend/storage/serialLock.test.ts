import { describe, expect, it } from 'vitest';
import { SerialLock } from './serialLock';

describe('SerialLock', () => {
  it('starts a task at once when idle, and runs the ones handed in meanwhile one after another in order', async () => {
    const lock = new SerialLock();
    const steps: string[] = [];
    let release!: () => void;
    const first = lock.run(async () => {
      steps.push('first starts');
      // Handed in while the first runs (even from inside it): waits for it.
      void lock.run(async () => {
        steps.push('nested');
      });
      await new Promise<void>((resolve) => (release = resolve));
      steps.push('first ends');
    });
    const failing = lock.run(async () => {
      steps.push('failing');
      throw new Error('no');
    });
    const last = lock.run(async () => {
      steps.push('last');
    });
    expect(steps).toEqual(['first starts']);
    release();
    await first;
    await expect(failing).rejects.toThrow('no');
    await last;
    expect(steps).toEqual(['first starts', 'first ends', 'nested', 'failing', 'last']);

    // Idle again: the next task starts before run() returns; a task that throws at once rejects.
    void lock.run(async () => {
      steps.push('again');
    });
    expect(steps.at(-1)).toBe('again');
    await expect(lock.run(() => { throw new Error('at once'); })).rejects.toThrow('at once');
  });
});
