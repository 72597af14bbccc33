import { getInterfaceLanguage, type InterfaceLanguage } from '../i18n/language';
import { timeValue } from './ids';
import type { Chapter, CreativeData, LibrarySummary, Novel } from './records';
import { countWords } from './text';

export type SummaryChapter = Pick<Chapter, 'id' | 'novelId' | 'title' | 'content' | 'updatedAt'>;
type SummaryCreativeData = Pick<CreativeData, 'novelId' | 'updatedAt'>;

/** What a work's summary takes from its chapters. */
export interface ChapterTotals {
  chapterCount: number;
  totalWords: number;
  /** The most recently updated chapter; the first in list order among equals. */
  recent: Pick<Chapter, 'id' | 'title' | 'updatedAt'> | null;
}

/**
 * Chapter totals a caller already holds, by work: the open work's chapters are in memory with
 * their counts, so its rows need not be read and counted a second time.
 */
export type KnownChapterTotals = Readonly<Record<string, ChapterTotals>>;

/** The latest of the candidates, in the text form it was stored in. */
function latestTime(novelUpdatedAt: string, candidates: readonly (string | undefined)[]): string {
  let latest = '';
  let latestValue = Number.NEGATIVE_INFINITY;
  for (const candidate of candidates) {
    if (candidate === undefined || candidate === '') continue;
    // A time that does not parse stands in as the novel's own time.
    const text = Number.isNaN(timeValue(candidate)) ? novelUpdatedAt : candidate;
    const value = timeValue(text);
    if (latest === '' || value > latestValue) {
      latest = text;
      latestValue = value;
    }
  }
  return latest;
}

export function chapterTotals<C extends Pick<Chapter, 'id' | 'title' | 'updatedAt'>>(
  chapters: readonly C[],
  wordsOf: (chapter: C) => number,
): ChapterTotals {
  let recent: C | null = null;
  let recentValue = Number.NEGATIVE_INFINITY;
  let totalWords = 0;
  for (const chapter of chapters) {
    const parsed = timeValue(chapter.updatedAt);
    const value = Number.isNaN(parsed) ? Number.NEGATIVE_INFINITY : parsed;
    if (recent === null || value > recentValue) {
      recent = chapter;
      recentValue = value;
    }
    totalWords += wordsOf(chapter);
  }
  return {
    chapterCount: chapters.length,
    totalWords,
    recent: recent === null ? null : { id: recent.id, title: recent.title, updatedAt: recent.updatedAt },
  };
}

export function buildLibrarySummaries(
  novels: readonly Novel[],
  chapters: readonly SummaryChapter[],
  creativeData: readonly SummaryCreativeData[] = [],
  language: InterfaceLanguage = getInterfaceLanguage(),
  known: KnownChapterTotals = {},
): Record<string, LibrarySummary> {
  const byNovel = new Map<string, SummaryChapter[]>();
  for (const chapter of chapters) {
    if (Object.hasOwn(known, chapter.novelId)) continue;
    const own = byNovel.get(chapter.novelId);
    if (own) own.push(chapter);
    else byNovel.set(chapter.novelId, [chapter]);
  }
  const summaries: Record<string, LibrarySummary> = {};
  for (const novel of novels) {
    const totals = Object.hasOwn(known, novel.id)
      ? (known[novel.id] as ChapterTotals)
      : chapterTotals(byNovel.get(novel.id) ?? [], (chapter) => countWords(chapter.content, language));
    const creative = creativeData.filter((data) => data.novelId === novel.id).at(-1);
    const { recent } = totals;
    summaries[novel.id] = {
      novelId: novel.id,
      chapterCount: totals.chapterCount,
      totalWords: totals.totalWords,
      lastEditedAt: latestTime(novel.updatedAt, [novel.updatedAt, creative?.updatedAt, recent?.updatedAt]),
      recentChapterId: recent?.id ?? null,
      recentChapterTitle: recent?.title ?? '',
    };
  }
  return summaries;
}
