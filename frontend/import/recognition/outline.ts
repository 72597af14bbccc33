// What the heading styles of a Word or Markdown file make of its headings, before their text is read:
// which open volumes, which chapters, which is the work's title. A block this leaves out (null) is
// judged by its text alone, as every block of a text file is.
import type { ManuscriptBlock } from '../manuscript';
import { textHeading } from './headings';

/** `unfiled` is the Markdown export's heading over the chapters outside every volume. */
export type StyledRole = 'title' | 'volume' | 'unfiled' | 'chapter' | 'text';

interface Styled {
  index: number;
  level: number;
  text: string;
}

/** The next block after `index` that holds text, or undefined. */
function nextText(texts: readonly string[], index: number): number | undefined {
  for (let next = index + 1; next < texts.length; next += 1) if (texts[next] !== '') return next;
  return undefined;
}

function headingsOf(blocks: readonly ManuscriptBlock[], texts: readonly string[]): Styled[] {
  const headings: Styled[] = [];
  blocks.forEach((block, index) => {
    if (block.headingLevel !== null && texts[index] !== '') headings.push({ index, level: block.headingLevel, text: texts[index]! });
  });
  return headings;
}

/** Every heading of `outer` level has one of `inner` level before the next `outer` one (or the end). */
function eachHolds(headings: readonly Styled[], outer: number, inner: number): boolean {
  let holding: boolean | null = null;
  for (const heading of headings) {
    if (heading.level === outer) {
      if (holding === false) return false;
      holding = false;
    } else if (heading.level === inner && holding === false) holding = true;
  }
  return holding !== false;
}

/**
 * Word: the Part-old rules stand (Heading 2 to 4 are chapters, a Heading 1 ending in 卷, 部 or 集 a
 * volume) where the document has such volumes. Without them, Heading 1 makes volumes when each one
 * holds Heading 2 chapters, and chapters when there is more than one; the first Heading 1 is the
 * title only when a heading follows it at once. A chapter heading followed at once by a deeper one
 * heads a part of the book: a volume, where the document has none.
 */
export function wordOutline(blocks: readonly ManuscriptBlock[], texts: readonly string[]): Array<StyledRole | null> {
  const roles: Array<StyledRole | null> = blocks.map(() => null);
  const titleIndex = blocks.findIndex((block, index) => block.isTitle === true && texts[index] !== '');
  if (titleIndex >= 0) roles[titleIndex] = 'title';
  const headings = headingsOf(blocks, texts).filter((heading) => heading.index !== titleIndex);
  const textVolume = (heading: Styled) => textHeading(heading.text)?.kind === 'volume' || (heading.level === 1 && /[卷部集]$/.test(heading.text));
  const setChapters = (from: number, to: number) => {
    for (const heading of headings) if (heading.level >= from && heading.level <= to && roles[heading.index] === null) roles[heading.index] = 'chapter';
  };

  if (headings.some(textVolume)) {
    for (const heading of headings) if (textVolume(heading)) roles[heading.index] = 'volume';
    setChapters(2, 4);
    return roles;
  }
  const firstText = texts.findIndex((text) => text !== '');
  let levelOnes = headings.filter((heading) => heading.level === 1);
  const first = levelOnes[0];
  if (titleIndex < 0 && first && first.index === firstText) {
    const next = nextText(texts, first.index);
    // A title line stands alone above the book; a chapter holds text.
    if (next === undefined || blocks[next]!.headingLevel !== null) {
      roles[first.index] = 'title';
      levelOnes = levelOnes.slice(1);
    }
  }
  const rest = headings.filter((heading) => roles[heading.index] !== 'title');
  if (levelOnes.length > 0 && rest.some((heading) => heading.level === 2) && eachHolds(rest, 1, 2)) {
    for (const heading of levelOnes) roles[heading.index] = 'volume';
    setChapters(2, 4);
    return roles;
  }
  if (levelOnes.length > 1) setChapters(1, 4);
  else setChapters(2, 4);
  // A part heading: a chapter heading with a deeper one right after it.
  const parts = rest.filter((heading) => {
    const next = nextText(texts, heading.index);
    return roles[heading.index] === 'chapter' && next !== undefined && (blocks[next]!.headingLevel ?? 0) > heading.level && roles[next] === 'chapter';
  });
  for (const heading of parts) roles[heading.index] = 'volume';
  return roles;
}

const UNFILED = /^(?:未分卷|unfiled)$/i;

export interface MarkdownOutline {
  roles: Array<StyledRole | null>;
  /** The level of the chapters' headings; a deeper heading is the chapter's own, that many levels up. */
  chapterLevel: number;
}

/**
 * Markdown, as the app's own export writes it and as writers lay a book out: a level-1 heading
 * alone at the start is the title; the shallowest level below it makes chapters, or volumes when
 * each of them holds headings one level deeper, which then make the chapters; deeper headings are
 * the chapters' own.
 */
export function markdownOutline(blocks: readonly ManuscriptBlock[], texts: readonly string[]): MarkdownOutline {
  const roles: Array<StyledRole | null> = blocks.map(() => null);
  let headings = headingsOf(blocks, texts);
  const firstText = texts.findIndex((text) => text !== '');
  if (headings[0]?.index === firstText && headings[0].level === 1 && headings.filter((heading) => heading.level === 1).length === 1) {
    roles[headings[0].index] = 'title';
    headings = headings.slice(1);
  }
  if (headings.length === 0) return { roles, chapterLevel: 1 };
  const top = Math.min(...headings.map((heading) => heading.level));
  const volumes = headings.some((heading) => heading.level === top + 1) && eachHolds(headings, top, top + 1);
  const chapterLevel = volumes ? top + 1 : top;
  for (const heading of headings) {
    if (volumes && heading.level === top) roles[heading.index] = UNFILED.test(heading.text) ? 'unfiled' : 'volume';
    else if (heading.level === chapterLevel) roles[heading.index] = 'chapter';
    else roles[heading.index] = 'text';
  }
  return { roles, chapterLevel };
}
