// Word counts the directory shows, each following the store on its own: an autosave changes the
// counts but not the directory around them.
import { useI18n } from '../i18n/LanguageProvider';
import type { Chapter } from '../model/records';
import { useLibraryStore } from '../store';
import { useChapterRecord } from './directoryChapters';
import { useWordTotal } from './useWordTotal';
import { cachedWordCount } from '../store/wordCountCache';

/**
 * The open work's total, as a number in the interface's locale; "…" while a long novel is still
 * being counted after the first paint.
 */
export function OpenWorkWordTotal() {
  const { language, locale } = useI18n();
  const chapters = useLibraryStore((state) => state.chapters);
  const total = useWordTotal(chapters, language);
  return <>{total === null ? '…' : total.toLocaleString(locale)}</>;
}

/** The chapter's count as its record in the store holds it now. */
export function ChapterWordCount({ chapter }: { chapter: Chapter }) {
  const { language, locale } = useI18n();
  const record = useChapterRecord(chapter);
  return <>{cachedWordCount(record, language).toLocaleString(locale)}</>;
}
