// Lower-casing text for comparison while still knowing where each folded character came from. A few
// characters grow when lower-cased (İ becomes i and a combining dot), so an index in the folded text
// is not always the same index in the original.

export interface FoldedText {
  folded: string;
  /** The original range of the folded range [from, to); a match on part of a grown character covers all of it. */
  originalRange(from: number, to: number): { from: number; to: number };
  /** The original range of the folded range, or null when it starts or ends inside a grown character. */
  wholeRange(from: number, to: number): { from: number; to: number } | null;
}

/** Only these languages lower-case differently from the root rules (dotted and dotless i, Lithuanian dots). */
const specialCasing = /^(?:tr|az|lt)(?:-|$)/i;

/**
 * `text.toLocaleLowerCase(locale)`. The interface locales (zh-CN, en-US) have no lower-casing rules of
 * their own, so they take the root rules, which some engines apply much faster than a locale lookup.
 */
export function lowerCase(text: string, locale: string): string {
  return specialCasing.test(locale) ? text.toLocaleLowerCase(locale) : text.toLowerCase();
}

function identity(from: number, to: number) {
  return { from, to };
}

export function foldText(text: string, locale: string): FoldedText {
  const folded = lowerCase(text, locale);
  // No character changed length: indexes agree (lower-casing never shortens a character).
  if (folded.length === text.length) return { folded, originalRange: identity, wholeRange: identity };

  // For each folded code unit, where its original character starts; one more entry for the end.
  const starts: number[] = [];
  let built = '';
  let offset = 0;
  for (const character of text) {
    const lower = lowerCase(character, locale);
    for (let unit = 0; unit < lower.length; unit += 1) starts.push(offset);
    built += lower;
    offset += character.length;
  }
  starts.push(offset);
  const last = starts.length - 1;
  const at = (index: number) => starts[Math.min(Math.max(index, 0), last)] as number;
  /** A folded index where an original character starts (or the end). */
  const boundary = (index: number) => index <= 0 || index >= last || at(index) !== at(index - 1);
  return {
    folded: built,
    wholeRange: (from, to) => (boundary(from) && boundary(to) ? { from: at(from), to: at(to) } : null),
    originalRange(from, to) {
      let end = Math.min(Math.max(to, 0), last);
      // Rounded up to the end of the character the range's last unit belongs to.
      while (end > 0 && end < last && at(end) === at(end - 1)) end += 1;
      return { from: at(from), to: at(end) };
    },
  };
}
