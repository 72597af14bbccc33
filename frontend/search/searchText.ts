// The pieces of keyword search: terms of a query, occurrences of a term and snippets around them.
// Every comparison lower-cases both sides with the rules of zh-CN.
import { foldText, lowerCase, type FoldedText } from '../model/caseFold';
import { collapseWhitespace, splitAtWhitespace, trimWhitespace } from '../model/text';

export const SEARCH_LOCALE = 'zh-CN';
const SNIPPET_BEFORE = 52;
const SNIPPET_AFTER = 72;
const SNIPPETS_PER_FIELD = 2;
const ELLIPSIS = '\u2026';

export type SearchSource = '标题' | '正文' | '摘要' | '大纲' | '人物事件';

export interface SearchSnippet {
  source: SearchSource;
  text: string;
}

export function foldForSearch(text: string): string {
  return lowerCase(text, SEARCH_LOCALE);
}

/** Whitespace-separated, each once (exactly, letter case included), longest first, query order among equals. */
export function searchTerms(query: string): string[] {
  const pieces = splitAtWhitespace(trimWhitespace(query))
    .map((piece) => trimWhitespace(piece))
    .filter((piece) => piece !== '');
  const unique = [...new Set(pieces)];
  return unique.map((term, index) => ({ term, index })).sort((a, b) => b.term.length - a.term.length || a.index - b.index).map(({ term }) => term);
}

/** Non-overlapping occurrences of an already folded term in an already folded text. */
function countFolded(foldedText: string, foldedTerm: string): number {
  if (foldedTerm === '') return 0;
  let count = 0;
  let index = foldedText.indexOf(foldedTerm);
  while (index !== -1) {
    count += 1;
    index = foldedText.indexOf(foldedTerm, index + foldedTerm.length);
  }
  return count;
}

export function countOccurrences(text: string, term: string): number {
  return countFolded(foldForSearch(text), foldForSearch(term));
}

/** A field's text with its whitespace collapsed, and its folded form, as snippets are cut from it. */
export interface SnippetText {
  collapsed: string;
  folded: FoldedText;
}

export function snippetText(text: string): SnippetText {
  const collapsed = collapseWhitespace(text);
  return { collapsed, folded: foldText(collapsed, SEARCH_LOCALE) };
}

/**
 * At most two snippets of one field: the whole title once, or 52 code units before and 72 after a hit,
 * with an ellipsis where the field goes on; each snippet text once.
 */
export function fieldSnippets(source: SearchSource, text: string, terms: readonly string[]): SearchSnippet[] {
  return snippetsOf(source, snippetText(text), terms.map(foldForSearch));
}

/** The snippets of a prepared field for terms already folded. */
export function snippetsOf(source: SearchSource, { collapsed, folded }: SnippetText, foldedTerms: readonly string[]): SearchSnippet[] {
  if (collapsed === '') return [];
  const snippets: SearchSnippet[] = [];
  for (const foldedTerm of foldedTerms) {
    if (foldedTerm === '') continue;
    let index = folded.folded.indexOf(foldedTerm);
    while (index !== -1 && snippets.length < SNIPPETS_PER_FIELD) {
      if (source === '标题') {
        if (snippets.length === 0) snippets.push({ source, text: collapsed });
        break;
      }
      const hit = folded.originalRange(index, index + foldedTerm.length);
      const start = Math.max(0, hit.from - SNIPPET_BEFORE);
      const end = Math.min(collapsed.length, hit.to + SNIPPET_AFTER);
      const snippet = `${start > 0 ? ELLIPSIS : ''}${collapsed.slice(start, end)}${end < collapsed.length ? ELLIPSIS : ''}`;
      if (!snippets.some((existing) => existing.text === snippet)) snippets.push({ source, text: snippet });
      index = folded.folded.indexOf(foldedTerm, index + foldedTerm.length);
    }
    if (snippets.length >= SNIPPETS_PER_FIELD) break;
  }
  return snippets;
}
