// A text with every occurrence of the search terms marked, found without regard to letter case and
// taken literally (no character of a term has a special meaning).
import { foldText } from '../model/caseFold';
import { foldForSearch, SEARCH_LOCALE } from './searchText';

export interface TextPiece {
  text: string;
  marked: boolean;
}

/** The text cut at every occurrence of a term; at each place the terms are tried in order (longest first). */
export function highlightPieces(text: string, terms: readonly string[]): TextPiece[] {
  const foldedTerms = terms.map(foldForSearch).filter((term) => term !== '');
  if (foldedTerms.length === 0 || text === '') return [{ text, marked: false }];
  const { folded, originalRange } = foldText(text, SEARCH_LOCALE);
  const pieces: TextPiece[] = [];
  let plainFrom = 0;
  let index = 0;
  while (index < folded.length) {
    const term = foldedTerms.find((candidate) => folded.startsWith(candidate, index));
    if (!term) {
      index += 1;
      continue;
    }
    const hit = originalRange(index, index + term.length);
    if (hit.from > plainFrom) pieces.push({ text: text.slice(plainFrom, hit.from), marked: false });
    pieces.push({ text: text.slice(hit.from, hit.to), marked: true });
    plainFrom = hit.to;
    index += term.length;
  }
  if (plainFrom < text.length) pieces.push({ text: text.slice(plainFrom), marked: false });
  return pieces;
}

export function HighlightedText({ text, terms }: { text: string; terms: readonly string[] }) {
  return (
    <>
      {highlightPieces(text, terms).map((piece, index) =>
        piece.marked ? (
          <mark key={index} className="rounded bg-saffel-200/80 px-0.5 text-saffel-950">
            {piece.text}
          </mark>
        ) : (
          <span key={index}>{piece.text}</span>
        ),
      )}
    </>
  );
}
