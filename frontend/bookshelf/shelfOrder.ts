// Which works and cards the bookshelf shows, and in which order.
import type { InterfaceLocale } from '../i18n/language';
import { timeValue } from '../model/ids';
import { PINNED_NOVEL_LIMIT } from '../model/normalize';
import type { BookshelfSortMode, InspirationCard, LibrarySummary, Novel } from '../model/records';
import { trimWhitespace } from '../model/text';

export type ShelfTab = 'novel' | 'shortStory' | 'inspiration';

export function isShortStory(novel: Pick<Novel, 'projectType'>): boolean {
  return novel.projectType === 'shortStory';
}

/** The search text as it is compared: trimmed and lower-cased in the interface locale. */
function foldSearch(text: string, locale: InterfaceLocale): string {
  return trimWhitespace(text).toLocaleLowerCase(locale);
}

/** Milliseconds of a stored time; a time that does not parse sorts as the oldest. */
function sortableTime(value: unknown): number {
  const time = timeValue(value);
  return Number.isNaN(time) ? Number.NEGATIVE_INFINITY : time;
}

/** The moment a work was last edited: its summary's, else its own `updatedAt`. */
export function lastEditedAtOf(novel: Novel, summaries: Readonly<Record<string, LibrarySummary>>): string {
  return summaries[novel.id]?.lastEditedAt ?? novel.updatedAt;
}

export interface ShelfQuery {
  tab: ShelfTab;
  creatorLabEnabled: boolean;
  search: string;
  locale: InterfaceLocale;
  sortMode: BookshelfSortMode;
  pinnedNovelIds: readonly string[];
  summaries: Readonly<Record<string, LibrarySummary>>;
}

function compareBySortMode(
  sortMode: BookshelfSortMode,
  collator: Intl.Collator,
  summaries: Readonly<Record<string, LibrarySummary>>,
): (a: Novel, b: Novel) => number {
  if (sortMode === 'name') return (a, b) => collator.compare(a.name, b.name);
  if (sortMode === 'created') return (a, b) => sortableTime(b.createdAt) - sortableTime(a.createdAt);
  return (a, b) => sortableTime(lastEditedAtOf(b, summaries)) - sortableTime(lastEditedAtOf(a, summaries));
}

/** Pinned works first, each group by the sort mode; equal works keep the store's order (the sort is stable). */
export function shelfWorks(novels: readonly Novel[], query: ShelfQuery): Novel[] {
  const search = foldSearch(query.search, query.locale);
  const pinned = new Set(query.pinnedNovelIds);
  const bySortMode = compareBySortMode(query.sortMode, new Intl.Collator(query.locale), query.summaries);
  return novels
    .filter((novel) => !query.creatorLabEnabled || isShortStory(novel) === (query.tab === 'shortStory'))
    .filter((novel) => search === '' || String(novel.name ?? '').toLocaleLowerCase(query.locale).includes(search))
    .sort((a, b) => Number(pinned.has(b.id)) - Number(pinned.has(a.id)) || bySortMode(a, b));
}

/** Cards whose title and content (joined by a line break) hold the search text; newest first. */
export function shelfCards(cards: readonly InspirationCard[], search: string, locale: InterfaceLocale): InspirationCard[] {
  const folded = foldSearch(search, locale);
  return cards
    .filter((card) => folded === '' || `${card.title}\n${card.content}`.toLocaleLowerCase(locale).includes(folded))
    .sort((a, b) => sortableTime(b.updatedAt) - sortableTime(a.updatedAt));
}

/** Unpin drops the id; pin puts it in front. Only the newest 50 pins are kept. */
export function togglePinnedIds(pinnedNovelIds: readonly string[], novelId: string): string[] {
  const others = pinnedNovelIds.filter((id) => id !== novelId);
  if (others.length !== pinnedNovelIds.length) return others;
  return [novelId, ...others].slice(0, PINNED_NOVEL_LIMIT);
}

/** The tab that opens: the short-story tab for an open short story when short stories are offered. */
export function initialShelfTab(novels: readonly Novel[], currentNovelId: string | null, creatorLabEnabled: boolean): ShelfTab {
  const current = novels.find((novel) => novel.id === currentNovelId);
  return creatorLabEnabled && current && isShortStory(current) ? 'shortStory' : 'novel';
}
