// The text of a preview chapter, as its character count and its excerpt read it: a br is a line
// break, other tags are left out and the six references the import writes are one character each.
import { collapseWhitespace, cutUtf16 } from '../model/text';
import { IMPORT_LIMITS } from './manuscript';

const REFERENCES: Record<string, string> = { nbsp: '\u00A0', lt: '<', gt: '>', quot: '"', '#39': "'", amp: '&' };
const TAG_OR_REFERENCE = /(<br\s*\/?>)|<[^>]*>|&(nbsp|lt|gt|quot|#39|amp);/gi;

export function contentText(html: string): string {
  return html.replace(TAG_OR_REFERENCE, (_, lineBreak: string | undefined, reference: string | undefined) =>
    reference !== undefined ? REFERENCES[reference.toLowerCase()]! : lineBreak !== undefined ? '\n' : '',
  );
}

const LESS_THAN = 0x3c;
const AMPERSAND = 0x26;
const LETTER_B = 0x62;
const LINE_BREAK_TAG = /^<br\s*\/?>$/i;
const COUNTED_REFERENCE = /^&(?:nbsp|lt|gt|quot|#39|amp);/i;
/** The longest of the six references, "&nbsp;" and "&quot;". */
const LONGEST_REFERENCE = 6;

/**
 * The length of contentText(html), counted in one pass without building the text: chapters run to
 * 180,000 characters and a whole manuscript to millions, where a regular expression is slow.
 */
export function contentLength(html: string): number {
  let length = 0;
  let index = 0;
  while (index < html.length) {
    const code = html.charCodeAt(index);
    if (code === LESS_THAN) {
      const end = html.indexOf('>', index);
      if (end >= 0) {
        if ((html.charCodeAt(index + 1) | 0x20) === LETTER_B && LINE_BREAK_TAG.test(html.slice(index, end + 1))) length += 1;
        index = end + 1;
        continue;
      }
    } else if (code === AMPERSAND) {
      const reference = COUNTED_REFERENCE.exec(html.slice(index, index + LONGEST_REFERENCE));
      if (reference) {
        length += 1;
        index += reference[0].length;
        continue;
      }
    }
    length += 1;
    index += 1;
  }
  return length;
}

/** A start of the HTML without a tag or reference cut in two at its end. */
function withoutCutTag(part: string): string {
  const tag = part.lastIndexOf('<');
  const reference = part.lastIndexOf('&');
  let end = part.length;
  if (tag > part.lastIndexOf('>')) end = tag;
  if (reference > part.lastIndexOf(';') && reference < end) end = reference;
  return part.slice(0, end);
}

/** Every run of white space one space, trimmed, at most the excerpt's length; reads only the chapter's start. */
export function chapterExcerpt(html: string): string {
  for (let read = IMPORT_LIMITS.excerpt * 8; ; read *= 4) {
    const whole = read >= html.length;
    const excerpt = cutUtf16(collapseWhitespace(contentText(whole ? html : withoutCutTag(html.slice(0, read)))), IMPORT_LIMITS.excerpt);
    if (excerpt.length >= IMPORT_LIMITS.excerpt || whole) return excerpt;
  }
}
