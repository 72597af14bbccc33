// The keyword tab: the query field and the found chapters, of which only those near the visible part
// of the list are built (a common word can find every chapter of a long novel).
import { Search, X } from 'lucide-react';
import { useEffect, useMemo } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { BrandMark } from '../ui/BrandMark';
import { useListWindow, windowedItems, windowSections } from '../ui/listWindow';
import type { Chapter } from '../model/records';
import { HighlightedText } from './HighlightedText';
import { prepareChaptersSoon, searchChapters, type SearchResult } from './searchChapters';
import { searchTerms, type SearchSource } from './searchText';

/** Before a card is measured; a card with a title and a few snippets. */
const ESTIMATED_CARD_PX = 190;

const englishSources: Record<SearchSource, string> = {
  标题: 'Title',
  正文: 'Text',
  摘要: 'Summary',
  大纲: 'Outline',
  人物事件: 'Character event',
};

export interface KeywordSearchTabProps {
  chapters: readonly Chapter[];
  currentChapterId: string | null;
  query: string;
  onQueryChange: (query: string) => void;
  onOpenChapter: (chapterId: string) => void;
}

export function KeywordSearchTab({ chapters, currentChapterId, query, onQueryChange, onOpenChapter }: KeywordSearchTabProps) {
  const { t, language } = useI18n();
  useEffect(() => prepareChaptersSoon(chapters), [chapters]);
  const terms = useMemo(() => searchTerms(query), [query]);
  const results = useMemo(() => searchChapters(chapters, query), [chapters, query]);

  return (
    // The query the results below were found for (they follow every keystroke).
    <div className="flex min-h-0 flex-1 flex-col" data-search-query={query}>
      <div className="border-b border-stone-100 px-6 pb-4 pt-4">
        <label htmlFor="story-search-keyword" className="text-sm font-medium text-stone-700">
          {t('search.keywordLabel')}
        </label>
        <div className="relative mt-2">
          <Search aria-hidden="true" className="pointer-events-none absolute left-3.5 top-1/2 h-4 w-4 -translate-y-1/2 text-stone-500" />
          <input
            id="story-search-keyword"
            autoFocus
            className="w-full rounded-2xl border border-stone-200 bg-white py-2.5 pl-10 pr-10 text-sm text-ink outline-none focus:border-saffel-400 focus:ring-2 focus:ring-saffel-200"
            placeholder={t('search.keywordPlaceholder')}
            value={query}
            onChange={(event) => onQueryChange(event.target.value)}
          />
          {query !== '' && (
            <button
              type="button"
              aria-label={pickText('清除', 'Clear', language)}
              className="absolute right-2 top-1/2 flex h-7 w-7 -translate-y-1/2 items-center justify-center rounded-lg text-stone-500 hover:bg-stone-100 hover:text-stone-600"
              onClick={() => onQueryChange('')}
            >
              <X aria-hidden="true" className="h-4 w-4" />
            </button>
          )}
        </div>
        <div className="mt-2 flex flex-wrap items-center justify-between gap-2 text-xs text-stone-500">
          <span>{t('search.keywordHint')}</span>
          {terms.length > 0 && (
            <span className="font-medium text-saffel-700" role="status">
              {t('search.resultCount', { count: results.length })}
            </span>
          )}
        </div>
      </div>
      {terms.length === 0 ? (
        <div className="flex flex-1 flex-col items-center justify-center gap-2 px-8 text-center">
          <span className="text-3xl" aria-hidden="true">
            🔎
          </span>
          <p className="text-base font-semibold text-ink">{t('search.localTitle')}</p>
          <p className="max-w-md text-sm leading-relaxed text-stone-500">{t('search.localDescription')}</p>
        </div>
      ) : results.length === 0 ? (
        <div className="flex flex-1 flex-col items-center justify-center gap-2 px-8 text-center">
          <BrandMark className="h-12 w-12 rounded-2xl opacity-80" />
          <p className="text-base font-semibold text-ink">{t('search.notFound', { query })}</p>
          <p className="max-w-md text-sm leading-relaxed text-stone-500">{t('search.notFoundHint')}</p>
        </div>
      ) : (
        <ResultList results={results} terms={terms} currentChapterId={currentChapterId} onOpenChapter={onOpenChapter} />
      )}
    </div>
  );
}

interface ResultListProps {
  results: readonly SearchResult[];
  terms: readonly string[];
  currentChapterId: string | null;
  onOpenChapter: (chapterId: string) => void;
}

function ResultList({ results, terms, currentChapterId, onOpenChapter }: ResultListProps) {
  const { t, language } = useI18n();
  const listWindow = useListWindow(true);
  const keyOf = (result: SearchResult) => `result:${result.chapterId}`;
  const [segments = []] = windowSections(
    [{ headHeight: 0, itemHeights: results.map((result) => listWindow.heightOf(keyOf(result), ESTIMATED_CARD_PX)) }],
    listWindow.viewport,
  );

  return (
    <div ref={listWindow.scrollRef} className="min-h-0 flex-1 overflow-y-auto px-6 py-4" data-search-results="">
      <ul ref={listWindow.listRef} className="flex flex-col">
        {windowedItems(segments, (index) => {
          const result = results[index]!;
          return (
            <li key={result.chapterId} ref={listWindow.measure(keyOf(result))} className="pb-3" data-search-result={result.chapterId}>
              <article className="rounded-2xl border border-stone-200 bg-white px-4 py-3 hover:border-saffel-200">
                <div className="flex flex-wrap items-start justify-between gap-2">
                  <div className="min-w-0 flex-1">
                    <h3 className="flex flex-wrap items-center gap-2 text-sm font-semibold text-ink">
                      <span className="min-w-0 break-words">
                        <HighlightedText text={result.chapterTitle} terms={terms} />
                      </span>
                      {result.chapterId === currentChapterId && (
                        <span className="rounded-full bg-saffel-100 px-2 py-0.5 text-[11px] font-medium text-saffel-800">
                          {t('search.currentChapter')}
                        </span>
                      )}
                    </h3>
                    <p className="mt-0.5 text-xs text-stone-500">
                      {t('search.matchMeta', { chapter: result.chapterIndex + 1, count: result.matchCount })}
                    </p>
                  </div>
                  <button
                    type="button"
                    className="shrink-0 rounded-xl border border-saffel-200 bg-saffel-50 px-3 py-1.5 text-xs font-medium text-saffel-800 hover:bg-saffel-100"
                    onClick={() => onOpenChapter(result.chapterId)}
                  >
                    {t('search.openChapter')}
                  </button>
                </div>
                <ul className="mt-2 flex flex-col gap-1.5">
                  {result.snippets.map((snippet, index) => (
                    <li key={index} className="rounded-xl bg-stone-50 px-3 py-2 text-xs leading-relaxed text-stone-600">
                      <span className="mr-2 rounded-md bg-white px-1.5 py-0.5 text-[11px] font-medium text-stone-500">
                        {language === 'en' ? englishSources[snippet.source] : snippet.source}
                      </span>
                      <HighlightedText text={snippet.text} terms={terms} />
                    </li>
                  ))}
                </ul>
              </article>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
