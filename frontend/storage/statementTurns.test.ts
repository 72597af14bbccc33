import { describe, expect, it } from 'vitest';
import { StatementTurns } from './statementTurns';

/** A task that notes its start and ends when told to. */
function task(steps: string[], name: string, fail = false) {
  let end!: () => void;
  const ended = new Promise<void>((resolve) => (end = resolve));
  const run = async () => {
    steps.push(`${name} starts`);
    await ended;
    steps.push(`${name} ends`);
    if (fail) throw new Error(name);
    return name;
  };
  return { run, end };
}

const turnsLater = async () => {
  for (let turn = 0; turn < 5; turn += 1) await Promise.resolve();
};

describe('StatementTurns', () => {
  it('starts statements on their own at once, a group only after them, and what follows a group after it, in order', async () => {
    const turns = new StatementTurns();
    const steps: string[] = [];
    const a = task(steps, 'a', true);
    const b = task(steps, 'b');
    const group = task(steps, 'group');
    const c = task(steps, 'c');
    const d = task(steps, 'd');
    const outcomes = [turns.single(a.run), turns.single(b.run), turns.group(group.run), turns.single(c.run), turns.single(d.run)];
    // Both singles went out before single() returned; the group and what follows it wait.
    expect(steps).toEqual(['a starts', 'b starts']);
    b.end();
    await turnsLater();
    expect(steps).toEqual(['a starts', 'b starts', 'b ends']);
    a.end();
    await turnsLater();
    expect(steps).toEqual(['a starts', 'b starts', 'b ends', 'a ends', 'group starts']);
    group.end();
    await turnsLater();
    expect(steps.slice(-3)).toEqual(['group ends', 'c starts', 'd starts']);
    c.end();
    d.end();
    const settled = await Promise.allSettled(outcomes);
    // A failure reaches its own caller only.
    expect(settled.map((outcome) => outcome.status)).toEqual(['rejected', 'fulfilled', 'fulfilled', 'fulfilled', 'fulfilled']);
  });

  it('runs a group handed in while nothing runs at once, and a task that throws at once rejects', async () => {
    const turns = new StatementTurns();
    const steps: string[] = [];
    void turns.group(async () => {
      steps.push('group');
    });
    expect(steps).toEqual(['group']);
    await expect(turns.single(() => { throw new Error('at once'); })).rejects.toThrow('at once');
    await expect(turns.single(async () => 'after')).resolves.toBe('after');
  });
});
