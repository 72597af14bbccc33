// The matches of the find bar: every occurrence of the query in the chapter's paragraphs, found
// without regard to letter case in the interface locale. A match covers whole characters, so a
// letter that grows when lower-cased (İ) never shifts a match, and a replacement never hits the
// wrong text.
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { foldText, lowerCase } from '../../model/caseFold';
import { collectParagraphs } from '../proofreading/collectParagraphs';
import type { TextRange } from '../documentText';

/** Non-overlapping, within one paragraph each (headings are not searched); none for an empty query. */
export function findMatches(doc: ProseMirrorNode, query: string, locale: string): TextRange[] {
  if (query === '') return [];
  const folded = lowerCase(query, locale);
  const step = Math.max(folded.length, 1);
  const matches: TextRange[] = [];
  for (const paragraph of collectParagraphs(doc)) {
    const text = foldText(paragraph.text, locale);
    for (let at = text.folded.indexOf(folded); at !== -1; at = text.folded.indexOf(folded, at + step)) {
      const range = text.wholeRange(at, at + folded.length);
      if (!range) continue;
      const from = paragraph.positions[range.from];
      const last = paragraph.positions[range.to - 1];
      if (from !== undefined && last !== undefined) matches.push({ from, to: last + 1 });
    }
  }
  return matches;
}

/** True while the text of a match, lower-cased, is still the lower-cased query. */
export function matchHolds(text: string, query: string, locale: string): boolean {
  return lowerCase(text, locale) === lowerCase(query, locale);
}
