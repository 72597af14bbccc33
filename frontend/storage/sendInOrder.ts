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
