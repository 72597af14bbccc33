import { describe, expect, it } from 'vitest';
import { inBatches } from './bridgeBatches';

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
