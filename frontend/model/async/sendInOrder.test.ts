import { describe, expect, it } from 'vitest';
import { inBatches, sendInOrder } from './sendInOrder';

describe('sendInOrder', () => {
  it('sends every item in order, never more than the depth at once, and goes on past failures', async () => {
    const sent: number[] = [];
    const failures: number[] = [];
    let unanswered = 0;
    let most = 0;
    const send = async (item: number) => {
      sent.push(item);
      unanswered += 1;
      most = Math.max(most, unanswered);
      await new Promise((resolve) => setTimeout(resolve, item % 3));
      unanswered -= 1;
      if (item === 4) throw new Error('disk full');
    };
    await sendInOrder([1, 2, 3, 4, 5, 6, 7, 8, 9, 10], send, (item) => failures.push(item), 3);
    expect(sent).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
    expect(failures).toEqual([4]);
    expect(most).toBe(3);
    expect(unanswered).toBe(0);
  });
});

describe('inBatches', () => {
  const sizes = (batches: number[][]) => batches.map((batch) => batch.length);
  it.each([
    ['nothing gives no batch', [], []],
    ['200 items a batch, in order', Array.from({ length: 450 }, () => 1), [200, 200, 50]],
    ['a batch ends before its text passes 2,000,000 characters', [1_500_000, 400_000, 200_000, 10], [2, 2]],
    ['an item larger than a batch goes on its own', [10, 5_000_000, 10], [1, 1, 1]],
  ])('%s', (_name, items, expected) => {
    const batches = inBatches(items, (item) => item);
    expect(sizes(batches)).toEqual(expected);
    expect(batches.flat()).toEqual(items);
  });
});
