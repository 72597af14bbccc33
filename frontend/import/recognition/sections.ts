// Cutting the lines into volumes and sections. Nothing the file says is left out: text before the
// book's first heading is its front matter, a table of contents is a section of its own, and a
// heading with nothing under it keeps its title.
import { importText } from '../importTexts';
import type { ImportLanguage, PreviewChapterKind } from '../manuscript';
import { escapeHtml } from '../text/textBlocks';
import { HeadingSet, hasPageNumber, headingKey, type HeadingKey } from './contentsKeys';
import { isContentsHeading } from './headings';
import { madeLine, type Line } from './lines';

export interface Section {
  title: string;
  volumeId: string | null;
  lines: Line[];
  kind: PreviewChapterKind;
}

export interface CutManuscript {
  volumes: { id: string; title: string }[];
  sections: Section[];
  /** Chapter headings of the book (a table of contents' entries are none). */
  headings: number;
}

/** A table of contents while its list runs. */
interface ContentsList {
  /** The volume and chapter headings it names, and how many of each. */
  named: HeadingSet;
  volumes: number;
  chapters: number;
  /** Its lines so far: the headings it names and the page-numbered lines among them. */
  entries: Line[];
  /** Its last heading; `afterVolume` when the entry before it is a volume heading. */
  last: { line: Line; key: HeadingKey; afterVolume: boolean } | null;
}

/**
 * The body repeats the list's last heading, as it repeats each entry: among its next headings of the
 * same kind, as many again as the list names with room for as many the list left out.
 */
function repeatedLater(lines: readonly Line[], list: ContentsList, from: number): boolean {
  const last = list.last!;
  const kind = last.line.heading!.kind;
  const wanted = new HeadingSet();
  wanted.add(last.key);
  let budget = 2 * (kind === 'volume' ? list.volumes : list.chapters);
  for (let index = from; index < lines.length && budget > 0; index += 1) {
    const heading = lines[index]!.heading;
    if (heading?.kind !== kind) continue;
    if (wanted.has(headingKey(heading.title))) return true;
    budget -= 1;
  }
  return false;
}

/** The index of the next line after `index` that takes part, or -1. */
function nextLine(lines: readonly Line[], index: number): number {
  for (let next = index + 1; next < lines.length; next += 1) {
    const line = lines[next]!;
    if (line.text !== '' && !line.absorbed) return next;
  }
  return -1;
}

/** A title standing alone as its section's text, so that a heading with nothing under it keeps its words. */
const titleLine = (title: string): Line => madeLine(title, `<p>${escapeHtml(title)}</p>`);

/**
 * Before the book, chapter headings one after another with nothing between are a table of contents
 * (a volume heading may open it, when two chapter headings follow it so).
 */
function startsContentsRun(lines: readonly Line[], index: number): boolean {
  const heading = lines[index]!.heading;
  if (!heading || heading.byStyle) return false;
  const next = nextLine(lines, index);
  const nextHeading = lines[next]?.heading;
  if (heading.kind === 'chapter') return Boolean(nextHeading);
  return nextHeading?.kind === 'chapter' && Boolean(lines[nextLine(lines, next)]?.heading);
}

const SENTENCE_INSIDE = /[，,。；;！!？?]/;

export interface CutOptions {
  /** The work's title line, taken out of the text; -1 when there is none. */
  titleIndex: number;
  /** The title line said more than the name: it stays as the front matter's first line. */
  keepTitleLine: boolean;
  language: ImportLanguage;
}

export function cutIntoSections(lines: readonly Line[], { titleIndex, keepTitleLine, language }: CutOptions): CutManuscript {
  const volumes: { id: string; title: string }[] = [];
  const sections: Section[] = [];
  const hasHeadings = lines.some((line) => line.heading && !line.absorbed);
  let volumeId: string | null = null;
  let open: Section | null = null;
  let frontMatter: Section | null = null;
  let contents: Section | null = null;
  let bookStarted = false;
  let headings = 0;
  let list: ContentsList | null = null;

  const newSection = (title: string, kind: PreviewChapterKind, volume: string | null): Section => {
    const section: Section = { title, volumeId: volume, lines: [], kind };
    sections.push(section);
    return section;
  };
  const close = () => {
    // A heading with nothing under it stays a chapter, its title its text.
    if (open && open.lines.length === 0) open.lines.push(titleLine(open.title));
    open = null;
  };
  const addText = (line: Line) => {
    if (open) open.lines.push(line);
    else if (!bookStarted && hasHeadings) (frontMatter ??= newSection(importText('frontMatterSection', language), 'frontMatter', null)).lines.push(line);
    else (open = newSection(importText('manuscriptSection', language), 'chapter', volumeId)).lines.push(line);
  };
  /** The one contents section takes every list's lines; a second 目录 line is one of them. */
  const addContents = (entries: readonly Line[], heading?: Line) => {
    if (!contents) contents = newSection(heading?.text ?? importText('contentsSection', language), 'contents', null);
    else if (heading) contents.lines.push(heading);
    contents.lines.push(...entries);
  };
  const addHeading = (line: Line) => {
    const heading = line.heading!;
    bookStarted = true;
    if (heading.kind === 'volume') {
      close();
      if (heading.unfiled) volumeId = null;
      else {
        volumeId = `import-volume-${volumes.length + 1}`;
        volumes.push({ id: volumeId, title: heading.title });
      }
      return;
    }
    // Right under a heading with nothing yet, a heading-like line that reads as a sentence is its text.
    if (open && open.lines.length === 0 && !heading.byStyle && SENTENCE_INSIDE.test(heading.title)) {
      open.lines.push(line);
      return;
    }
    close();
    headings += 1;
    open = newSection(heading.title, 'chapter', volumeId);
  };
  const startList = (first?: Line) => {
    list = { named: new HeadingSet(), volumes: 0, chapters: 0, entries: [], last: null };
    if (first) addEntry(list, first);
  };
  const addEntry = (running: ContentsList, line: Line) => {
    const key = headingKey(line.heading!.title);
    const before = running.entries.at(-1);
    running.named.add(key);
    if (line.heading!.kind === 'volume') running.volumes += 1;
    else running.chapters += 1;
    running.last = { line, key, afterVolume: before?.heading?.kind === 'volume' };
    running.entries.push(line);
  };
  // The list ends at text. Its last heading is the book's own first one when it has no page number
  // and the body does not repeat it; then that heading (with a volume right above it) and the
  // page-numbered lines under it are the book's. Otherwise the text stands before the book.
  const endListAtText = (running: ContentsList, next: number) => {
    const last = running.last;
    let entries = running.entries;
    let book: Line[] = [];
    if (last && !hasPageNumber(last.line.block.text) && !repeatedLater(lines, running, next)) {
      const from = entries.indexOf(last.line) - (last.afterVolume ? 1 : 0);
      book = entries.slice(from);
      entries = entries.slice(0, from);
    }
    if (entries.length > 0) addContents(entries);
    for (const line of book) {
      if (line.heading) addHeading(line);
      else addText(line);
    }
  };

  lines.forEach((line, index) => {
    if (line.text === '' || line.absorbed) return;
    if (index === titleIndex) {
      if (keepTitleLine) addText(line);
      return;
    }
    if (list) {
      const running: ContentsList = list;
      if (line.heading) {
        // The list ends at the first heading that repeats an entry: the book's start.
        if (!running.named.has(headingKey(line.heading.title))) {
          addEntry(running, line);
          return;
        }
        // A volume the list left out stands right above the book's first chapter: it is the book's.
        const last = running.entries.at(-1);
        const bookVolume = line.heading.kind === 'chapter' && last?.heading?.kind === 'volume' ? last : null;
        addContents(bookVolume ? running.entries.slice(0, -1) : running.entries);
        if (bookVolume) addHeading(bookVolume);
        list = null;
      } else if (hasPageNumber(line.block.text)) {
        running.entries.push(line);
        return;
      } else {
        list = null;
        endListAtText(running, index);
      }
    }
    if (!bookStarted && !line.heading && isContentsHeading(line.text)) {
      addContents([], line);
      startList();
      return;
    }
    if (!bookStarted && startsContentsRun(lines, index)) {
      startList(line);
      return;
    }
    if (line.heading) addHeading(line);
    else addText(line);
  });
  if (list) endListAtText(list, lines.length);
  close();
  for (const section of sections) if (section.lines.length === 0) section.lines.push(titleLine(section.title));
  return { volumes, sections, headings };
}
