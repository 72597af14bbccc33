// The bookshelf's summary of every work. The open work's totals come from the chapters the store
// holds (the directory has counted them already), so its text is not read and counted again.
import { getInterfaceLanguage, type InterfaceLanguage } from '../i18n/language';
import { cachedWordCount, countInBackground, uncountedLength } from './wordCountCache';
import type { LibrarySummary } from '../model/records';
import { chapterTotals, type KnownChapterTotals } from '../model/summaries';
import type { StoreContext } from './context';
import type { LibraryStoreState } from './state';

function openWorkTotals(
  state: Pick<LibraryStoreState, 'currentNovelId' | 'chapters'>,
  language: InterfaceLanguage,
): KnownChapterTotals {
  if (state.currentNovelId === null) return {};
  return { [state.currentNovelId]: chapterTotals(state.chapters, (chapter) => cachedWordCount(chapter, language)) };
}

/** More uncounted text than this in the open work is counted a slice at a time before the summaries are read. */
const COUNTED_AT_ONCE = 200_000;

/**
 * A work just imported or opened has no counts yet: counting its megabytes at once would hold up
 * the page, so they are counted a slice at a time first (once the desk has been shown).
 */
export async function readLibrarySummaries(ctx: StoreContext): Promise<Record<string, LibrarySummary>> {
  const language = getInterfaceLanguage();
  const { chapters } = ctx.get();
  if (uncountedLength(chapters, language) > COUNTED_AT_ONCE) await countInBackground(chapters, language);
  const repository = await ctx.repository();
  return repository.loadLibrarySummaries(language, openWorkTotals(ctx.get(), language));
}

/**
 * After the start or an import: only the bookshelf shows the summaries, so they are read in the
 * background. An answer that comes after another change of the summaries is dropped (that one is newer).
 */
export function loadSummariesInBackground(ctx: StoreContext): void {
  const before = ctx.get().librarySummaries;
  readLibrarySummaries(ctx)
    .then(
      (librarySummaries) => {
        if (ctx.get().librarySummaries === before) ctx.set({ librarySummaries });
      },
      (error: unknown) => console.warn('bookshelf summaries could not be read', error),
    );
}
