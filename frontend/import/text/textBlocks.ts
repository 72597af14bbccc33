// The line rules every block shares, and the blocks of a plain text file (one per line).
import { trimWhitespace } from '../../model/text';
import type { ManuscriptBlock } from '../manuscript';

const SPACE_LIKE = /[\u00A0\u3000]/g;
const SPACE_RUN = /[ \t]+/g;
/** What normalising would change inside a line (its ends are looked at apart). */
const NEEDS_NORMALISING = /[\u00A0\u3000\t]| {2}/;

/** True when the first or last character may be trimmed (the cheap test before the real trim). */
function mayTrim(text: string): boolean {
  return text.length > 0 && (text.charCodeAt(0) <= 0x20 || text.charCodeAt(0) > 0x7e || text.charCodeAt(text.length - 1) <= 0x20 || text.charCodeAt(text.length - 1) > 0x7e);
}

/** Trimmed of every kind of white space at both ends. */
export function trimLine(text: string): string {
  return mayTrim(text) ? trimWhitespace(text) : text;
}

/** No-break and ideographic spaces as spaces, every run of spaces and tabs as one, trimmed. */
export function normalizeLine(text: string): string {
  return trimLine(NEEDS_NORMALISING.test(text) ? text.replace(SPACE_LIKE, ' ').replace(SPACE_RUN, ' ') : text);
}

const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

const ESCAPED = /[&<>"']/g;

export function escapeHtml(text: string): string {
  ESCAPED.lastIndex = 0;
  return ESCAPED.test(text) ? text.replace(ESCAPED, (character) => ESCAPES[character]!) : text;
}

export function textFileBlocks(text: string): ManuscriptBlock[] {
  return text
    .replace(/\r\n?/g, '\n')
    .split('\n')
    .map((line) => {
      // Blank after trimming exactly when blank after normalising: the trim takes every space kind.
      const trimmed = trimLine(line);
      return { text: line, html: trimmed === '' ? '' : `<p>${escapeHtml(trimmed)}</p>`, headingLevel: null };
    });
}
