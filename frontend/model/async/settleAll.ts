// Waiting for several writes together: what follows starts only once every one of them has landed.
// The whole save path: docs/save-path.md.

/**
 * Waits for every promise, then rejects with the first failure. Unlike Promise.all it never reports
 * before the other writes have landed, so nothing that follows can race a write still in flight.
 */
export async function settleAll(promises: readonly Promise<unknown>[]): Promise<void> {
  const outcomes = await Promise.allSettled(promises);
  const failure = outcomes.find((outcome): outcome is PromiseRejectedResult => outcome.status === 'rejected');
  if (failure) throw failure.reason;
}
