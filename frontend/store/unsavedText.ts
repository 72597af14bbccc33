// What a close asks of the store: which chapter texts are not in the library yet, and whether the
// device holds them; and, for a close that keeps waiting, when the last of them is written.
import type { StoreContext } from './context';
import { noUnsentChapters, type UnsentChapters } from './state';

/** How often a close that waits for the last writes looks again. */
const ALL_WRITTEN_POLL_MS = 500;

export async function unsavedTextOf(ctx: StoreContext | null): Promise<UnsentChapters> {
  const count = ctx?.writes.unwrittenRecords().length ?? 0;
  if (!ctx || count === 0) return noUnsentChapters;
  return { count, keptOnDevice: await ctx.unwrittenHeldOnDevice(), copy: ctx.get().unsentChapters.copy };
}

export async function whenAllWritten(ctx: StoreContext | null): Promise<void> {
  while ((ctx?.writes.unwrittenRecords().length ?? 0) > 0) await new Promise((resolve) => setTimeout(resolve, ALL_WRITTEN_POLL_MS));
}
