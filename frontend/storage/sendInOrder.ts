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
const BATCH_CHAPTERS = 200;
const BATCH_CHARACTERS = 2_000_000;

/** Splits `items` in order into batches of at most `BATCH_CHAPTERS` items and about `BATCH_CHARACTERS` of `size`. */
export function inBatches<T>(items: readonly T[], size: (item: T) => number): T[][] {
  const batches: T[][] = [];
  let current: T[] = [];
  let characters = 0;
  for (const item of items) {
    const itemSize = size(item);
    if (current.length > 0 && (current.length >= BATCH_CHAPTERS || characters + itemSize > BATCH_CHARACTERS)) {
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
