// Plain text, word counts, summaries and content signatures of chapter HTML.
import type { InterfaceLanguage } from '../i18n/language';
import { chapterHtmlText, walkChapterHtml, type HtmlVisitor } from './chapterHtml/readChapterHtml';

/** The whitespace set of every text rule of the library. */
const WHITESPACE_CLASS = '\\u0009-\\u000D\\u0020\\u00A0\\u1680\\u2000-\\u200A\\u2028\\u2029\\u202F\\u205F\\u3000\\uFEFF';
const whitespaceRun = new RegExp(`[${WHITESPACE_CLASS}]+`, 'g');
const edgeWhitespace = new RegExp(`^[${WHITESPACE_CLASS}]+|[${WHITESPACE_CLASS}]+$`, 'g');

export function trimWhitespace(text: string): string {
  return text.replace(edgeWhitespace, '');
}

export function removeWhitespace(text: string): string {
  return text.replace(whitespaceRun, '');
}

/** The pieces between runs of whitespace (empty pieces included). */
export function splitAtWhitespace(text: string): string[] {
  return text.split(whitespaceRun);
}

export function collapseWhitespace(text: string): string {
  return trimWhitespace(text.replace(whitespaceRun, ' '));
}

export function isBlank(text: string): boolean {
  return removeWhitespace(text) === '';
}

/**
 * The first `max` UTF-16 code units, one fewer when the cut would split a surrogate pair:
 * a lone surrogate is not valid text and the host refuses a save that holds one.
 */
export function cutUtf16(text: string, max: number): string {
  if (text.length <= max) return text;
  let end = Math.max(0, max);
  const last = text.charCodeAt(end - 1);
  const next = text.charCodeAt(end);
  if (last >= 0xd800 && last <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) end -= 1;
  return text.slice(0, end);
}

function asHtml(html: unknown): string {
  return typeof html === 'string' ? html : '';
}

/**
 * The last texts `plainText` worked out of long HTML, by their HTML. One save reads the text of
 * the chapter before and after it several times over (the day's words, the summary, the history's
 * rule, the directory's count), each a pass over the whole chapter. Short HTML
 * (a paragraph counted while the writer types) is cheap to read again and would only push the
 * chapters out.
 */
const RECENT_TEXTS = 4;
const REMEMBERED_FROM_LENGTH = 4096;
const recentTexts = new Map<string, string>();

/** The text of all text nodes in order, nothing inserted between elements (一 and 二 give 一二). */
export function plainText(html: unknown): string {
  const source = asHtml(html);
  if (source === '') return '';
  if (source.length < REMEMBERED_FROM_LENGTH) return textOf(source);
  const known = recentTexts.get(source);
  if (known !== undefined) return known;
  const text = textOf(source);
  if (recentTexts.size >= RECENT_TEXTS) recentTexts.delete(recentTexts.keys().next().value!);
  recentTexts.set(source, text);
  return text;
}

const nonWhitespace = new RegExp(`[^${WHITESPACE_CLASS}]`);

class TextFinder implements HtmlVisitor {
  readonly wantsAttributes = false;
  done = false;
  start(): void {}
  end(): void {}
  text(text: string): void {
    if (nonWhitespace.test(text)) this.done = true;
  }
}

/**
 * Whether the HTML holds anything but whitespace: what `!isBlank(plainText(html))` answers, without
 * reading further than the first text (an imported novel asks it of every chapter at once).
 */
export function hasText(html: unknown): boolean {
  const source = asHtml(html);
  return source !== '' && walkChapterHtml(source, () => new TextFinder()).done;
}

function textOf(source: string): string {
  return trimWhitespace(chapterHtmlText(source));
}

/** Where these start or end, words in neighbouring blocks stay apart in an English count. */
const WORD_SEPARATING_ELEMENTS: ReadonlySet<string> = new Set([
  'p', 'div', 'li', 'blockquote', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'pre', 'section', 'article', 'br', 'hr',
]);
const cjkCharacter = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Hangul}]/gu;
const englishWord = /[\p{L}\p{N}]+(?:['’-][\p{L}\p{N}]+)*/gu;

function countMatches(text: string, pattern: RegExp): number {
  let count = 0;
  for (const _ of text.matchAll(pattern)) count += 1;
  return count;
}

/**
 * Chinese: UTF-16 code units of the plain text without whitespace (a character outside the BMP counts two).
 * English: CJK characters one per code point, plus words; block boundaries separate words.
 */
export function countWords(html: unknown, language: InterfaceLanguage = 'zh-CN'): number {
  if (language !== 'en') return removeWhitespace(plainText(html)).length;
  const text = chapterHtmlText(asHtml(html), WORD_SEPARATING_ELEMENTS);
  const cjk = countMatches(text, cjkCharacter);
  return cjk + countMatches(text.replace(cjkCharacter, ' '), englishWord);
}

export const SUMMARY_LENGTH = 96;

export function summarizeChapterText(html: unknown): string {
  const text = collapseWhitespace(plainText(html));
  if (text.length <= SUMMARY_LENGTH) return text;
  return `${cutUtf16(text, SUMMARY_LENGTH)}……`;
}

/** 32-bit FNV-1a over UTF-16 code units (not bytes). */
export function fnv1a32(text: string): number {
  let hash = 0x811c9dc5;
  for (let index = 0; index < text.length; index += 1) {
    hash ^= text.charCodeAt(index);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash >>> 0;
}

/** "length-hash": tells whether a chapter changed since an AI result or a snapshot was made. */
export function computeContentSignature(html: unknown): string {
  const text = collapseWhitespace(plainText(html));
  return `${removeWhitespace(text).length}-${fnv1a32(text).toString(36)}`;
}

/** The text length recorded in a signature (the number before the first hyphen), or null. */
export function signatureLength(signature: string): number | null {
  const head = signature.split('-', 1)[0] ?? '';
  return /^\d+$/.test(head) ? Number(head) : null;
}
