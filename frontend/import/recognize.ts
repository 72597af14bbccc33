// From a file's blocks to the preview: the work's title, its volumes and chapters, long sections
// split, and the limits that refuse a file.
import { hasPageNumber, headingKey, isChapterHeading, isContentsHeading, isVolumeHeading, HeadingSet, type HeadingKey } from './headings';
import { importText, partTitle } from './importTexts';
import {
  IMPORT_LIMITS,
  ManuscriptError,
  type ImportLanguage,
  type ImportPreview,
  type ImportPreviewChapter,
  type ImportPreviewVolume,
  type ManuscriptBlock,
  type ManuscriptFormat,
} from './manuscript';
import { trimWhitespace } from '../model/text';
import { contentLength } from './previewText';
import { normalizeLine } from './textBlocks';

interface Line {
  block: ManuscriptBlock;
  /** The normalised text; blank when empty. */
  text: string;
  volume: boolean;
  chapter: boolean;
}

interface Section {
  title: string;
  volumeId: string | null;
  lines: Line[];
}

export interface RecognizeInput {
  blocks: readonly ManuscriptBlock[];
  fileName: string;
  format: ManuscriptFormat;
  language: ImportLanguage;
  /** The Word reader reported content it could not convert. */
  wordContentOmitted?: boolean;
}

function classify(block: ManuscriptBlock): Line {
  const text = normalizeLine(block.text);
  const volume = isVolumeHeading(text, block.headingLevel);
  return { block, text, volume, chapter: !volume && isChapterHeading(text, block.headingLevel) };
}

/** The index of the title block, or -1. */
function titleIndex(lines: readonly Line[]): number {
  const first = lines.findIndex((line) => line.text !== '');
  if (first < 0) return -1;
  const title = lines[first]!;
  // A file that opens with its table of contents has no title line.
  if (title.text.length > IMPORT_LIMITS.title || title.volume || title.chapter || isContentsHeading(title.text)) return -1;
  const heading = lines.findIndex((line) => line.volume || line.chapter);
  if (heading > first && heading - first <= IMPORT_LIMITS.titleHeadingDistance) return first;
  if (title.text.length <= IMPORT_LIMITS.titleBeforeBlank) {
    const nextText = lines.findIndex((line, index) => index > first && line.text !== '');
    if (nextText > first + 1) return first;
  }
  return title.block.headingLevel === 1 ? first : -1;
}

/** The work's name when no title was recognised: the file name less .txt or .docx. */
export function nameFromFile(fileName: string): string {
  return trimWhitespace(fileName.replace(/\.(?:txt|docx)$/i, ''));
}

/** A table of contents while its list runs. */
interface ContentsList {
  /** The volume in force where the list began. */
  volumeId: string | null;
  /** The volume and chapter headings it names, and how many of each. */
  named: HeadingSet;
  volumes: number;
  chapters: number;
  /** Its last heading; `afterVolume` when a volume heading stands right before it. */
  last: { line: Line; key: HeadingKey; afterVolume: boolean } | null;
  /** Page-numbered lines since its last heading: entries, unless that heading is the book's own. */
  paged: Line[];
}

/**
 * The body repeats the list's last heading, as it repeats each entry: among its next headings of the
 * same kind, as many again as the list names with room for as many the list left out.
 */
function repeatedLater(lines: readonly Line[], list: ContentsList, from: number): boolean {
  const last = list.last!;
  const wanted = new HeadingSet();
  wanted.add(last.key);
  let budget = 2 * (last.line.volume ? list.volumes : list.chapters);
  for (let index = from; index < lines.length && budget > 0; index += 1) {
    const line = lines[index]!;
    if (!(last.line.volume ? line.volume : line.chapter)) continue;
    if (wanted.has(headingKey(line.text))) return true;
    budget -= 1;
  }
  return false;
}

function cutIntoSections(lines: readonly Line[], title: number, language: ImportLanguage) {
  const volumes: { id: string; title: string }[] = [];
  const sections: Section[] = [];
  let volumeId: string | null = null;
  let open: Section | null = null;
  let headings = 0;
  // A table of contents leaves nothing: its headings open volumes and sections that stay empty, its
  // page-numbered lines are held back. The list ends at the first heading that repeats an entry (the
  // book's start, spelled the same or not) or at the first text. That text belongs to the list's last
  // heading when the heading is the book's own first one (no page number, not repeated by the body);
  // otherwise it stands before the book. A volume the list named stays in force only when it stands
  // right above the book's first chapter.
  let contents: ContentsList | null = null;
  const close = () => {
    if (open && open.lines.length > 0) sections.push(open);
    open = null;
  };
  const addText = (line: Line) => {
    open ??= { title: importText('manuscriptSection', language), volumeId, lines: [] };
    open.lines.push(line);
  };
  const endContents = (list: ContentsList, next: number) => {
    const last = list.last;
    if (last && !hasPageNumber(last.line.block.text) && !repeatedLater(lines, list, next)) {
      if (open && !last.afterVolume) open.volumeId = volumeId = list.volumeId;
      list.paged.forEach(addText);
    } else {
      close();
      volumeId = list.volumeId;
    }
  };
  lines.forEach((line, index) => {
    if (line.text === '' || index === title) return;
    if (open === null && isContentsHeading(line.text)) {
      contents = { volumeId: contents?.volumeId ?? volumeId, named: new HeadingSet(), volumes: 0, chapters: 0, last: null, paged: [] };
      return;
    }
    if (contents) {
      if (line.volume || line.chapter) {
        const key = headingKey(line.text);
        const afterVolume = contents.last?.line.volume === true && contents.paged.length === 0;
        if (contents.named.has(key)) {
          if (line.chapter && !afterVolume) volumeId = contents.volumeId;
          contents = null;
        } else {
          contents.named.add(key);
          if (line.volume) contents.volumes += 1;
          else contents.chapters += 1;
          contents.last = { line, key, afterVolume };
          contents.paged = [];
        }
      } else if (hasPageNumber(line.block.text)) {
        contents.paged.push(line);
        return;
      } else {
        endContents(contents, index);
        contents = null;
      }
    }
    if (line.volume) {
      close();
      volumeId = `import-volume-${volumes.length + 1}`;
      volumes.push({ id: volumeId, title: line.text });
    } else if (line.chapter) {
      close();
      headings += 1;
      open = { title: line.text, volumeId, lines: [] };
    } else {
      addText(line);
    }
  });
  if (contents) endContents(contents, lines.length);
  close();
  return { volumes, sections, headings };
}

/** A section longer than the limit as parts of at most the limit; a longer block is a part alone. */
function splitSection(section: Section, language: ImportLanguage): Section[] {
  const total = section.lines.reduce((sum, line) => sum + line.text.length, 0);
  if (total <= IMPORT_LIMITS.section) return [section];
  const parts: Line[][] = [];
  let part: Line[] = [];
  let length = 0;
  for (const line of section.lines) {
    if (part.length > 0 && length + line.text.length > IMPORT_LIMITS.section) {
      parts.push(part);
      part = [];
      length = 0;
    }
    part.push(line);
    length += line.text.length;
  }
  parts.push(part);
  return parts.map((lines, index) => ({ ...section, title: partTitle(section.title, index + 1, language), lines }));
}

export function recognizeManuscript({ blocks, fileName, format, language, wordContentOmitted = false }: RecognizeInput): ImportPreview {
  const lines = blocks.map(classify);
  if (lines.every((line) => line.text === '')) throw new ManuscriptError(importText('noText', language));
  const title = titleIndex(lines);
  const warnings: string[] = [];

  const cut = cutIntoSections(lines, title, language);
  if (cut.headings === 0) warnings.push(importText('noHeadings', language));
  const sections = cut.sections.flatMap((section) => splitSection(section, language));
  if (sections.length > cut.sections.length) warnings.push(importText('sectionsSplit', language));
  if (sections.length > IMPORT_LIMITS.chapters) throw new ManuscriptError(importText('tooManyChapters', language));
  if (sections.length === 0) throw new ManuscriptError(importText('nothingExtracted', language));

  const chapters: ImportPreviewChapter[] = sections.map((section, index) => {
    const content = section.lines.map((line) => line.block.html).join('');
    return {
      id: `import-chapter-${index + 1}`,
      title: section.title,
      content,
      volumeId: section.volumeId,
      included: true,
      characterCount: contentLength(content),
    };
  });
  const volumes: ImportPreviewVolume[] = cut.volumes
    .filter((volume) => chapters.some((chapter) => chapter.volumeId === volume.id))
    .map((volume, position) => ({ ...volume, position }));
  if (wordContentOmitted) warnings.push(importText('wordContentOmitted', language));

  const name = title >= 0 ? lines[title]!.text : nameFromFile(fileName);
  return {
    name: name === '' ? '未命名小说' : name,
    sourceFileName: fileName,
    format,
    volumes,
    chapters,
    warnings,
  };
}
