// Many calls kept in flight at once, in order: the storage hands a whole novel's chapter files to
// the host this way, which runs them one at a time as they arrive, so only the round trips overlap.
const DEFAULT_DEPTH = 16;

/**
 * Calls `send` for each item in order (each call must hand its work on before it first waits),
 * with at most `depth` calls unanswered. A failure goes to `onFailure` and the remaining items are
 * still sent; the promise settles once every call has.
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
