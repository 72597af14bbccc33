// Many mirror commands at once (a whole novel's chapter files). The host runs them one at a time
// in the order they arrive, so keeping several awaiting their answer changes nothing on disk; it
// only keeps the bridge's round trip from adding up over thousands of chapters.
const DEFAULT_DEPTH = 16;

/**
 * Calls `send` for each item in order (each call must hand its command to the host before it
 * first waits), with at most `depth` calls unanswered. A failure goes to `onFailure` and the
 * remaining items are still sent; the promise settles once every call has.
 */
export async function sendInOrder<T>(
  items: readonly T[],
  send: (item: T) => Promise<void>,
  onFailure: (item: T, error: unknown) => void,
  depth = DEFAULT_DEPTH,
): Promise<void> {
  const unanswered: Promise<void>[] = [];
  for (const item of items) {
    if (unanswered.length >= depth) await unanswered.shift();
    unanswered.push(send(item).catch((error: unknown) => onFailure(item, error)));
  }
  await Promise.all(unanswered);
}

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
