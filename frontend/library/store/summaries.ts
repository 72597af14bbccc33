// The bookshelf's summary of every work. The open work's totals come from the chapters the store
// holds (the directory has counted them already), so its text is not read and counted again.
import { getInterfaceLanguage, type InterfaceLanguage } from '../../i18n/language';
import { cachedWordCount, countInBackground } from '../directory/wordCountCache';
import type { LibrarySummary } from '../records';
import { chapterTotals, type KnownChapterTotals } from '../summaries';
import type { StoreContext } from './context';
import type { LibraryStoreState } from './state';

function openWorkTotals(
  state: Pick<LibraryStoreState, 'currentNovelId' | 'chapters'>,
  language: InterfaceLanguage,
): KnownChapterTotals {
  if (state.currentNovelId === null) return {};
  return { [state.currentNovelId]: chapterTotals(state.chapters, (chapter) => cachedWordCount(chapter, language)) };
}

export async function readLibrarySummaries(ctx: StoreContext): Promise<Record<string, LibrarySummary>> {
  const language = getInterfaceLanguage();
  const repository = await ctx.repository();
  return repository.loadLibrarySummaries(language, openWorkTotals(ctx.get(), language));
}

/**
 * After the start: only the bookshelf shows the summaries, so they are read once the desk has been
 * shown and the open work's chapters have been counted in the background (its totals come from
 * those counts). An answer that comes after another change of the summaries is dropped (that one
 * is newer).
 */
export function loadSummariesAfterStart(ctx: StoreContext): void {
  const before = ctx.get().librarySummaries;
  countInBackground(ctx.get().chapters, getInterfaceLanguage())
    .then(() => readLibrarySummaries(ctx))
    .then(
      (librarySummaries) => {
        if (ctx.get().librarySummaries === before) ctx.set({ librarySummaries });
      },
      (error: unknown) => console.warn('bookshelf summaries could not be read', error),
    );
}
