// The work's title and author: the title line near the top of the file (a site's banner with its
// address above it is never the title), with 《》 and an author after it taken off the name, and an
// author line of the front matter noted.
import { trimWhitespace } from '../../model/text';
import { IMPORT_LIMITS } from '../manuscript';
import { holdsSentencePunctuation, isContentsHeading } from './headings';
import type { Line } from './lines';

export interface WorkTitle {
  /** The index of the title line, or -1. */
  index: number;
  /** The recognised name; empty when the file name must give it. */
  name: string;
  author: string | null;
  /** The title line said more than the name (its author): it stays in the front matter as it stood. */
  keepLine: boolean;
}

const BANNER = /(?:https?:\/\/|www\.|\.(?:com|net|org|cn|cc|info|top|xyz)\b)/i;
const BANNERS_SKIPPED = 3;
const AUTHOR_LINE = /^(?:作者|著者|原著|author)\s*[:：]\s*(?<author>.{1,30})$/i;
const DYNASTY = '(?:[（(][^）)]{1,4}[）)])';
const SIGNED_LINE = new RegExp(`^${DYNASTY}\\s*(?<author>[^\\s，。]{2,20}?)\\s*(?:著|撰|编著|編著)$`);
const AUTHOR_LENGTH = 20;

/** An author's name as a line or a title's tail gives it: 作者：曹雪芹, （清）曹雪芹著, 曹雪芹. */
function authorOf(text: string): string | null {
  const trimmed = trimWhitespace(text);
  const named = AUTHOR_LINE.exec(trimmed) ?? SIGNED_LINE.exec(trimmed);
  const author = trimWhitespace(named ? named.groups!.author! : trimmed.replace(new RegExp(`^${DYNASTY}`), '').replace(/(?:著|撰|编著|編著)$/, ''));
  if (author === '' || author.length > AUTHOR_LENGTH || holdsSentencePunctuation(author)) return null;
  return author;
}

interface ParsedTitle {
  name: string;
  author: string | null;
}

/**
 * 《红楼梦》曹雪芹 → 红楼梦 by 曹雪芹; 红楼梦 作者：曹雪芹, 红楼梦 / 曹雪芹 著 and a library's
 * [三国演义 / 罗贯中 著] likewise; anything else is the name as it stands.
 */
export function parseTitleLine(text: string): ParsedTitle {
  // Online libraries put the whole line in brackets: [三国演义 / 罗贯中 著 ].
  const enclosed = /^\s*[[【](?<inner>[^\]】]+)[\]】]\s*$/.exec(text);
  if (enclosed) return parseTitleLine(trimWhitespace(enclosed.groups!.inner!));
  const slashed = /^(?<name>[^/／]+?)\s*[/／]\s*(?<author>[^/／]+)$/.exec(text);
  if (slashed) {
    const author = authorOf(slashed.groups!.author!);
    if (author) return { name: trimWhitespace(slashed.groups!.name!), author };
  }
  const bracketed = /^《(?<name>[^》]+)》(?<rest>.*)$/.exec(text);
  if (bracketed) {
    const rest = trimWhitespace(bracketed.groups!.rest!);
    return { name: trimWhitespace(bracketed.groups!.name!), author: rest === '' ? null : authorOf(rest) };
  }
  const withAuthor = /^(?<name>.+?)\s*(?:作者|著者)\s*[:：]\s*(?<author>.+)$/.exec(text) ?? new RegExp(`^(?<name>[^（(]+?)\\s*(?<author>${DYNASTY}.+(?:著|撰))$`).exec(text);
  if (withAuthor) {
    const author = authorOf(withAuthor.groups!.author!);
    if (author) return { name: trimWhitespace(withAuthor.groups!.name!), author };
  }
  return { name: text, author: null };
}

const isHeading = (line: Line) => line.heading !== null;

/** The author a line of the front matter names, before the first heading. */
function frontMatterAuthor(lines: readonly Line[], title: number): string | null {
  for (const [index, line] of lines.entries()) {
    if (isHeading(line)) return null;
    if (index === title || line.text === '') continue;
    const named = AUTHOR_LINE.exec(line.text) ?? SIGNED_LINE.exec(line.text);
    if (named) return authorOf(line.text);
  }
  return null;
}

/** The title line: the first line that says something (a banner aside), when it stands as a title does. */
function titleLine(lines: readonly Line[]): number {
  const styled = lines.findIndex((line) => line.styledTitle);
  if (styled >= 0) return styled;
  let first = -1;
  let banners = 0;
  for (const [index, line] of lines.entries()) {
    if (line.text === '') continue;
    if (BANNER.test(line.text) && banners < BANNERS_SKIPPED && !isHeading(line)) {
      banners += 1;
      continue;
    }
    first = index;
    break;
  }
  if (first < 0) return -1;
  const title = lines[first]!;
  // A file that opens with its table of contents has no title line.
  if (title.text.length > IMPORT_LIMITS.title || isHeading(title) || isContentsHeading(title.text)) return -1;
  const heading = lines.findIndex(isHeading);
  if (heading > first && heading - first <= IMPORT_LIMITS.titleHeadingDistance) return first;
  const nextText = lines.findIndex((line, index) => index > first && line.text !== '');
  if (nextText > first && AUTHOR_LINE.test(lines[nextText]!.text)) return first;
  if (title.text.length <= IMPORT_LIMITS.titleBeforeBlank && nextText > first + 1) return first;
  return title.block.headingLevel === 1 ? first : -1;
}

export function recognizeWorkTitle(lines: readonly Line[]): WorkTitle {
  const index = titleLine(lines);
  if (index < 0) return { index, name: '', author: frontMatterAuthor(lines, index), keepLine: false };
  const text = lines[index]!.text;
  const parsed = parseTitleLine(text);
  return {
    index,
    name: parsed.name,
    author: parsed.author ?? frontMatterAuthor(lines, index),
    keepLine: parsed.name !== text,
  };
}

/** The work's name when no title was recognised: the file name less .txt, .md or .docx, and its 《》. */
export function nameFromFile(fileName: string): string {
  const name = trimWhitespace(fileName.replace(/\.(?:txt|md|docx)$/i, ''));
  return name === '' ? '' : parseTitleLine(name).name;
}
