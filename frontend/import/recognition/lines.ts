// The file's blocks as lines of the recognition: each normalised, and each heading found, with the
// rules that weigh a line against the rest of the file. A heading line is judged by its text unless
// a Word or Markdown style already says what it is.
import type { ManuscriptBlock, ManuscriptFormat } from '../manuscript';
import { normalizeLine } from '../text/textBlocks';
import { holdsSentencePunctuation, readsAsSentence, textHeading, type HeadingKind } from './headings';
import { markdownOutline, wordOutline, type StyledRole } from './outline';

interface LineHeading {
  kind: HeadingKind;
  title: string;
  /** Made a heading by its style, not by its text. */
  byStyle: boolean;
  /** The Markdown export's heading over its unfiled chapters: it closes the volume in force. */
  unfiled?: boolean;
}

export interface Line {
  block: ManuscriptBlock;
  /** The normalised text; blank when empty. */
  text: string;
  /** Indented in the file (white space before its first character). */
  indented: boolean;
  heading: LineHeading | null;
  /** The title of the work, by its style. */
  styledTitle: boolean;
  /** The line gave its text to the bare heading above it (第一回 above its couplet) and takes no further part. */
  absorbed: boolean;
}

const LEADING_SPACE = /^[\s\u3000\u00A0]/;

/** A line made by the recognition (a title kept as text, a paragraph of the app's own export). */
export function madeLine(text: string, html: string): Line {
  return { block: { text, html, headingLevel: null }, text: normalizeLine(text), indented: false, heading: null, styledTitle: false, absorbed: false };
}

/** A bare heading's title may stand on the next line, with at most one blank line between. */
const BARE_TITLE_REACH = 2;
const BARE_TITLE_LENGTH = 30;

function styledRoles(blocks: readonly ManuscriptBlock[], texts: readonly string[], format: ManuscriptFormat) {
  if (format === 'docx') return { roles: wordOutline(blocks, texts), chapterLevel: 0 };
  if (format === 'md') return markdownOutline(blocks, texts);
  return { roles: blocks.map((): StyledRole | null => null), chapterLevel: 0 };
}

/** A Markdown heading inside a chapter keeps its level there (the export put it below the chapter's). */
function withLevel(html: string, level: number): string {
  return html.replace(/^<h[1-6]>/, `<h${level}>`).replace(/<\/h[1-6]>$/, `</h${level}>`);
}

function nextTextLine(lines: readonly Line[], index: number, reach = Infinity): number {
  for (let next = index + 1; next < lines.length && next <= index + reach; next += 1) if (lines[next]!.text !== '') return next;
  return -1;
}

/** Headings by their text that stand indented where most of them do not are the body's first words. */
function dropIndentedHeadings(lines: Line[]): void {
  const byText = lines.filter((line) => line.heading && !line.heading.byStyle);
  const indented = byText.filter((line) => line.indented).length;
  if (indented === 0 || indented > byText.length - indented) return;
  for (const line of byText) if (line.indented) line.heading = null;
}

/** A bare 第一回 takes the short line after it as its title, as hard-wrapped classics print the couplet. */
function joinBareTitles(lines: Line[]): void {
  lines.forEach((line, index) => {
    const heading = line.heading;
    if (!heading || heading.kind !== 'chapter' || !textHeading(line.text)?.bare) return;
    const next = nextTextLine(lines, index, BARE_TITLE_REACH);
    const title = lines[next];
    if (!title || title.heading || title.text.length > BARE_TITLE_LENGTH || holdsSentencePunctuation(title.text)) return;
    // A body indents its paragraphs; a title stands as its heading does.
    if (title.indented && !line.indented) return;
    heading.title = /[：:、.．\-—]$/.test(heading.title) ? `${heading.title}${title.text}` : `${heading.title} ${title.text}`;
    title.absorbed = true;
  });
}

const STORY_TITLE_LENGTH = 12;
const STORY_BODY_LENGTH = 20;
const STORIES_AT_LEAST = 3;

/**
 * A classical collection (聊斋志异) has 卷 headings and, between them, stories under short title
 * lines: a short line without punctuation after a blank line, before a paragraph of prose. Where the
 * file has volumes but no chapter heading, such lines head one chapter each.
 */
function findStoryTitles(lines: Line[]): void {
  const firstVolume = lines.findIndex((line) => line.heading?.kind === 'volume');
  if (firstVolume < 0 || lines.some((line) => line.heading?.kind === 'chapter')) return;
  const titles = lines.filter((line, index) => {
    if (index <= firstVolume || line.heading || line.absorbed || line.text === '') return false;
    if (line.text.length > STORY_TITLE_LENGTH || holdsSentencePunctuation(line.text)) return false;
    const before = lines[index - 1]!;
    if (before.text !== '' && !before.heading) return false;
    const body = lines[nextTextLine(lines, index)];
    return body !== undefined && !body.heading && body.text.length >= STORY_BODY_LENGTH && body.text.length > 2 * line.text.length;
  });
  if (titles.length < STORIES_AT_LEAST) return;
  for (const line of titles) line.heading = { kind: 'chapter', title: line.text, byStyle: false };
}

export function classifyLines(blocks: readonly ManuscriptBlock[], format: ManuscriptFormat): Line[] {
  const texts = blocks.map((block) => normalizeLine(block.text));
  const { roles, chapterLevel } = styledRoles(blocks, texts, format);
  // Once headings' styles make chapters, a paragraph is never a heading for its text alone.
  const styledChapters = roles.includes('chapter');
  const lines = blocks.map((block, index): Line => {
    const text = texts[index]!;
    const role = roles[index];
    const line: Line = { block, text, indented: text !== '' && LEADING_SPACE.test(block.text), heading: null, styledTitle: role === 'title', absorbed: false };
    if (role === 'volume' || role === 'unfiled' || role === 'chapter') {
      line.heading = { kind: role === 'chapter' ? 'chapter' : 'volume', title: text, byStyle: true, unfiled: role === 'unfiled' };
    } else if (role === 'text' && block.headingLevel !== null) {
      line.block = { ...block, html: withLevel(block.html, Math.max(1, Math.min(3, block.headingLevel - chapterLevel))) };
    } else if (role === null && !(styledChapters && block.headingLevel === null)) {
      const heading = textHeading(text);
      // A style that says "heading" lets a long or punctuated line stand; a text line must read as one.
      if (heading && (block.headingLevel !== null || !readsAsSentence(text))) line.heading = { kind: heading.kind, title: heading.title, byStyle: false };
    }
    return line;
  });
  dropIndentedHeadings(lines);
  joinBareTitles(lines);
  if (format === 'txt') findStoryTitles(lines);
  return lines;
}
