import { getInterfaceLanguage, type InterfaceLanguage } from '../i18n/language';
import { timeValue } from './ids';
import type { Chapter, CreativeData, LibrarySummary, Novel } from './records';
import { countWords } from './text';

type SummaryChapter = Pick<Chapter, 'id' | 'novelId' | 'title' | 'content' | 'updatedAt'>;
type SummaryCreativeData = Pick<CreativeData, 'novelId' | 'updatedAt'>;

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

export function buildLibrarySummaries(
  novels: readonly Novel[],
  chapters: readonly SummaryChapter[],
  creativeData: readonly SummaryCreativeData[] = [],
  language: InterfaceLanguage = getInterfaceLanguage(),
): Record<string, LibrarySummary> {
  const summaries: Record<string, LibrarySummary> = {};
  for (const novel of novels) {
    const own = chapters.filter((chapter) => chapter.novelId === novel.id);
    // The most recently updated chapter; the first in list order among equals.
    let recent: SummaryChapter | null = null;
    let recentValue = Number.NEGATIVE_INFINITY;
    for (const chapter of own) {
      const parsed = timeValue(chapter.updatedAt);
      const value = Number.isNaN(parsed) ? Number.NEGATIVE_INFINITY : parsed;
      if (recent === null || value > recentValue) {
        recent = chapter;
        recentValue = value;
      }
    }
    const creative = creativeData.filter((data) => data.novelId === novel.id).at(-1);
    summaries[novel.id] = {
      novelId: novel.id,
      chapterCount: own.length,
      totalWords: own.reduce((sum, chapter) => sum + countWords(chapter.content, language), 0),
      lastEditedAt: latestTime(novel.updatedAt, [novel.updatedAt, creative?.updatedAt, recent?.updatedAt]),
      recentChapterId: recent?.id ?? null,
      recentChapterTitle: recent?.title ?? '',
    };
  }
  return summaries;
}
