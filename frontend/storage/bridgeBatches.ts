// Many chapters for the host split into batches whose size suits the bridge, each sent as one message.

/** How many chapters, and how much of their text, go to the host in one batch. */
export interface BatchLimits {
  items: number;
  characters: number;
}

const DEFAULT_BATCH: BatchLimits = { items: 200, characters: 2_000_000 };

/**
 * Batches of about a megabyte: the bridge's cost grows faster than a message's size, so a new work's
 * megabytes go through it quickest in messages of this size, each short enough not to hold up what
 * the writer does meanwhile.
 */
export const SMALL_BATCH: BatchLimits = { items: 64, characters: 400_000 };

/** Splits `items` in order into batches of at most `limits.items` items and about `limits.characters` of `size`. */
export function inBatches<T>(items: readonly T[], size: (item: T) => number, limits: BatchLimits = DEFAULT_BATCH): T[][] {
  const batches: T[][] = [];
  let current: T[] = [];
  let characters = 0;
  for (const item of items) {
    const itemSize = size(item);
    if (current.length > 0 && (current.length >= limits.items || characters + itemSize > limits.characters)) {
      batches.push(current);
      current = [];
      characters = 0;
    }
    current.push(item);
    characters += itemSize;
  }
  if (current.length > 0) batches.push(current);
  return batches;
}
