// Searching the open novel's chapters. A chapter's five fields, as plain and as folded text, are made
// once per chapter record (a changed chapter is a new record); the folded fields of the whole novel are
// then one text, so a keystroke scans the novel once per new term instead of once per field, and the
// counts of a term already typed are kept. Snippets are cut only for the results that are shown.
import type { Chapter } from '../model/records';
import { plainText } from '../model/text';
import { foldForSearch, searchTerms, snippetsOf, snippetText, type SearchSnippet, type SearchSource, type SnippetText } from './searchText';

const SNIPPETS_PER_CHAPTER = 4;
/** Per-term counts kept for one novel text: enough for the terms of the last few queries. */
const KEPT_TERM_COUNTS = 32;

interface SearchField {
  source: SearchSource;
  text: string;
  folded: string;
  /** Made the first time the field gives a snippet, then kept with the field. */
  snippetText(): SnippetText;
}

export interface SearchResult {
  chapterId: string;
  chapterTitle: string;
  chapterIndex: number;
  matchCount: number;
  /** Cut on first reading. */
  readonly snippets: SearchSnippet[];
}

function field(source: SearchSource, text: string): SearchField {
  let prepared: SnippetText | undefined;
  return { source, text, folded: foldForSearch(text), snippetText: () => (prepared ??= snippetText(text)) };
}

interface PreparedChapter {
  fields: SearchField[];
  /** The folded fields joined by line feeds; no term holds one, so no hit crosses two fields. */
  folded: string;
}

const preparedChapters = new WeakMap<Chapter, PreparedChapter>();

function prepare(chapter: Chapter): PreparedChapter {
  const cached = preparedChapters.get(chapter);
  if (cached) return cached;
  const outline = (chapter.outline ?? []).map((beat) => `${beat.title}：${beat.detail}`).join('；');
  const events = (chapter.eventCards ?? []).map((card) => `${card.character}：${card.event}；${card.impact}`).join('；');
  const fields = [
    field('标题', chapter.title ?? ''),
    field('正文', plainText(chapter.content)),
    field('摘要', chapter.summary ?? ''),
    field('大纲', outline),
    field('人物事件', events),
  ];
  const prepared = { fields, folded: fields.map((candidate) => candidate.folded).join('\n') };
  preparedChapters.set(chapter, prepared);
  return prepared;
}

/** Chapters prepared per task while the writer has not typed yet: small enough to keep typing smooth. */
const PREPARED_PER_TASK = 40;

/**
 * Prepares the chapters' fields a few at a time in later tasks, so that the first keystroke of a long
 * novel does not wait for all of them. Answers a function that stops what is left.
 */
export function prepareChaptersSoon(chapters: readonly Chapter[]): () => void {
  let next = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const step = () => {
    const end = Math.min(chapters.length, next + PREPARED_PER_TASK);
    for (; next < end; next += 1) prepare(chapters[next] as Chapter);
    timer = next < chapters.length ? setTimeout(step, 0) : undefined;
  };
  timer = setTimeout(step, 0);
  return () => clearTimeout(timer);
}


interface NovelText {
  /** Every chapter's folded fields, chapters joined by line feeds. */
  folded: string;
  /** Where each chapter starts in `folded`; one more entry for the end. */
  starts: Int32Array;
  termCounts: Map<string, Int32Array>;
}

const novelTexts = new WeakMap<readonly Chapter[], NovelText>();

function novelText(chapters: readonly Chapter[]): NovelText {
  const cached = novelTexts.get(chapters);
  if (cached) return cached;
  const parts = chapters.map((chapter) => prepare(chapter).folded);
  const starts = new Int32Array(parts.length + 1);
  let offset = 0;
  parts.forEach((part, index) => {
    starts[index] = offset;
    offset += part.length + 1;
  });
  starts[parts.length] = offset;
  const text = { folded: parts.join('\n'), starts, termCounts: new Map<string, Int32Array>() };
  novelTexts.set(chapters, text);
  return text;
}

/** Non-overlapping occurrences of a folded term in each chapter, counted in one scan of the novel. */
function termCounts(novel: NovelText, term: string): Int32Array {
  const cached = novel.termCounts.get(term);
  if (cached) return cached;
  const counts = new Int32Array(novel.starts.length - 1);
  let chapter = 0;
  let at = novel.folded.indexOf(term);
  while (at !== -1) {
    while ((novel.starts[chapter + 1] as number) <= at) chapter += 1;
    counts[chapter] = (counts[chapter] as number) + 1;
    at = novel.folded.indexOf(term, at + term.length);
  }
  if (novel.termCounts.size >= KEPT_TERM_COUNTS) novel.termCounts.clear();
  novel.termCounts.set(term, counts);
  return counts;
}

function chapterSnippets(chapter: Chapter, terms: readonly string[]): SearchSnippet[] {
  const snippets: SearchSnippet[] = [];
  for (const candidate of prepare(chapter).fields) {
    if (snippets.length >= SNIPPETS_PER_CHAPTER) break;
    if (!terms.some((term) => candidate.folded.includes(term))) continue;
    snippets.push(...snippetsOf(candidate.source, candidate.snippetText(), terms));
  }
  return snippets.slice(0, SNIPPETS_PER_CHAPTER);
}

/** The chapters that hold every term, in the given order, with their match counts and first snippets. */
export function searchChapters(chapters: readonly Chapter[], query: string): SearchResult[] {
  const terms = searchTerms(query).map(foldForSearch);
  if (terms.length === 0) return [];
  const novel = novelText(chapters);
  const counts = terms.map((term) => termCounts(novel, term));
  const results: SearchResult[] = [];
  chapters.forEach((chapter, chapterIndex) => {
    let matchCount = 0;
    for (const perChapter of counts) {
      const found = perChapter[chapterIndex] as number;
      if (found === 0) return;
      matchCount += found;
    }
    let snippets: SearchSnippet[] | undefined;
    results.push({
      chapterId: chapter.id,
      chapterTitle: chapter.title,
      chapterIndex,
      matchCount,
      get snippets() {
        return (snippets ??= chapterSnippets(chapter, terms));
      },
    });
  });
  return results;
}
