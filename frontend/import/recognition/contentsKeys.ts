// How a table of contents names the headings of the body, and which of its lines carry a page
// number: an entry is matched to the body's heading even when the two are spelled differently.
import { IMPORT_LIMITS } from '../manuscript';
import { NUMERALS } from './headings';

// How a contents entry is matched to the body's heading when the two are spelled differently
// (第一章 出发 …… 1, 第1章：出发, a bare 第一章): the label with its number as a value, and the rest
// without its page number, spaces and punctuation.
export interface HeadingKey {
  /** 章1, 卷3 (for 第三卷 and 卷三), 楔子, chapter 4 …; empty for a Word heading without one. */
  label: string;
  title: string;
}

const LABEL = new RegExp(
  [
    `^第\\s*(?<number>${NUMERALS})\\s*(?<kind>[卷部集篇章回节節话話])`,
    `^(?<volumeKind>[卷部集篇])\\s*(?<volumeNumber>${NUMERALS})`,
    '^(?<word>序章|序言|楔子|引子|前言|后记|後記|尾声|尾聲|终章|終章|番外|prologue\\b|epilogue\\b)',
    '^chapter\\s+(?<chapter>[0-9ivxlcdm]+)\\b',
  ].join('|'),
  'i',
);

/** Traditional spellings that name the same thing as the simplified ones. */
const SAME_AS: Record<string, string> = { 節: '节', 話: '话', 後記: '后记', 尾聲: '尾声', 終章: '终章' };

const DIGITS: Record<string, number> = {};
for (const digits of ['0123456789', '０１２３４５６７８９', '〇一二三四五六七八九', '零壹贰叁肆伍陆柒捌玖']) {
  [...digits].forEach((digit, value) => (DIGITS[digit] = value));
}
Object.assign(DIGITS, { 两: 2, 兩: 2, 貳: 2, 參: 3, 陸: 6 });
const UNITS: Record<string, number> = { 十: 10, 拾: 10, 百: 100, 佰: 100, 千: 1000, 仟: 1000, 万: 10_000 };

/** 十二, 一十二, 12, 012 and １２ all give "12"; 一〇一 is read digit by digit. */
function numeralValue(numerals: string): string {
  const characters = [...numerals];
  if (!characters.some((character) => character in UNITS)) {
    return characters.map((character) => DIGITS[character]).join('').replace(/^0+(?=\d)/, '');
  }
  let total = 0;
  let section = 0;
  let digit = 0;
  for (const character of characters) {
    const unit = UNITS[character];
    if (unit === undefined) digit = DIGITS[character] ?? 0;
    else if (unit === 10_000) {
      total += (section + digit) * unit;
      section = 0;
      digit = 0;
    } else {
      section += (digit || 1) * unit;
      digit = 0;
    }
  }
  return String(total + section + digit);
}

const LEADER_CHARACTER = '.．。·•・‧_\\-－—–~～';
/** An ellipsis, or two or more dots, dashes or rules, spaced or not. */
const LEADER = `(?:[…⋯‥]|[${LEADER_CHARACTER}]\\s*[${LEADER_CHARACTER}])[\\s…⋯‥${LEADER_CHARACTER}]*`;
const NUMBER = '(?:[0-9０-９]+|[ivxlcdm]+)';
/** A page number after a dot leader or a tab: 第一章 出发 …… 12, 前言 . . . iii, Word's 出发, a tab and 3. */
const PAGE_NUMBER = new RegExp(`(?:${LEADER}|\\t\\s*)${NUMBER}\\s*$`, 'i');
/** The same, or a number after a space (a tab once normalised), at the end of a heading's title. */
const TITLE_PAGE_NUMBER = new RegExp(`(?:${LEADER}${NUMBER}|(?:^|\\s)[0-9０-９]+)$`, 'i');
const SPACE_AND_PUNCTUATION = /[\s\p{P}\p{S}]+/gu;

/** `text` (as read, tabs kept) ends in a page number the way a contents entry does. */
export function hasPageNumber(text: string): boolean {
  // An entry is about as short as a heading; the bound also keeps the test cheap on a long paragraph.
  return text.length <= 2 * IMPORT_LIMITS.chapterHeading && PAGE_NUMBER.test(text);
}

/** `line` is a normalised volume or chapter heading. */
export function headingKey(line: string): HeadingKey {
  const match = LABEL.exec(line);
  const groups = match?.groups ?? {};
  let label = '';
  if (groups.kind !== undefined) label = (SAME_AS[groups.kind] ?? groups.kind) + numeralValue(groups.number!);
  else if (groups.volumeKind !== undefined) label = groups.volumeKind + numeralValue(groups.volumeNumber!);
  else if (groups.word !== undefined) label = SAME_AS[groups.word] ?? groups.word.toLowerCase();
  else if (groups.chapter !== undefined) {
    const number = groups.chapter.toLowerCase();
    label = `chapter ${/^\d+$/.test(number) ? numeralValue(number) : number}`;
  }
  const rest = line.slice(match?.[0].length ?? 0);
  return { label, title: rest.replace(TITLE_PAGE_NUMBER, '').replace(SPACE_AND_PUNCTUATION, '').toLowerCase() };
}

/**
 * Headings as a contents list names them. Two name the same heading when their labels are the same
 * and so are their titles, unless one of them has none; a heading without a label (a Word heading)
 * is named by its title alone.
 */
export class HeadingSet {
  /** The titles named under each label ('' for a bare label). */
  private readonly byLabel = new Map<string, Set<string>>();
  private readonly titles = new Set<string>();
  private readonly unlabelledTitles = new Set<string>();

  add({ label, title }: HeadingKey): void {
    if (title !== '') this.titles.add(title);
    if (label === '') {
      if (title !== '') this.unlabelledTitles.add(title);
      return;
    }
    const titles = this.byLabel.get(label) ?? new Set<string>();
    titles.add(title);
    this.byLabel.set(label, titles);
  }

  has({ label, title }: HeadingKey): boolean {
    if (label === '') return title !== '' && this.titles.has(title);
    const titles = this.byLabel.get(label);
    if (titles && (title === '' || titles.has('') || titles.has(title))) return true;
    return title !== '' && this.unlabelledTitles.has(title);
  }
}
