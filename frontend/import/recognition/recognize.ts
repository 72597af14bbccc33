// From a file's blocks to the preview: the work's title, its front matter, table of contents,
// volumes and chapters, long sections split, and the limits that refuse a file.
import { importText } from '../importTexts';
import {
  IMPORT_LIMITS,
  ManuscriptError,
  type ImportLanguage,
  type ImportPreview,
  type ImportPreviewChapter,
  type ImportPreviewVolume,
  type ReadManuscript,
  type RecognitionChoices,
} from '../manuscript';
import { contentLength } from '../previewText';
import { normalizeLine } from '../text/textBlocks';
import { circledNumber } from '../word/numberFormats';
import { NOTE_MARK } from '../word/docxBlocks';
import { readExportLayout } from './exportLayout';
import { classifyLines } from './lines';
import { cutIntoSections, type CutManuscript, type Section } from './sections';
import { splitNotices, splitSections } from './splitting';
import { nameFromFile, recognizeWorkTitle } from './workTitle';
import { joinWrappedLines, wrapLayout } from './wrappedLines';

/** The section's HTML; its Word notes, numbered from ① in the section, follow its text. */
function sectionContent(section: Section): string {
  const notes: string[] = [];
  const body = section.lines.map((line) => {
    if (!line.block.notes) return line.block.html;
    let next = 0;
    const html = line.block.html.replaceAll(NOTE_MARK, () => {
      const note = line.block.notes![next] ?? '';
      next += 1;
      notes.push(note);
      return circledNumber(notes.length);
    });
    return html;
  });
  const noteParagraphs = notes.map((note, index) => {
    const mark = circledNumber(index + 1);
    return note.startsWith('<p>') ? `<p>${mark} ${note.slice(3)}` : `<p>${mark} ${note}</p>`;
  });
  return body.join('') + noteParagraphs.join('');
}

interface Recognised extends CutManuscript {
  name: string;
  author: string | null;
  joined: boolean | null;
  wrappedFound: boolean;
}

function recogniseStructure(read: ReadManuscript, language: ImportLanguage, choices: RecognitionChoices): Recognised {
  if (read.format === 'txt') {
    const exported = readExportLayout(read.blocks);
    if (exported) return { ...exported, author: null, joined: false, wrappedFound: false };
  }
  let lines = classifyLines(read.blocks, read.format);
  const title = recognizeWorkTitle(lines);
  let titleIndex = title.index;
  let joined: boolean | null = null;
  let wrappedFound = false;
  if (read.format === 'txt') {
    const layout = wrapLayout(lines);
    wrappedFound = layout.found;
    joined = choices.joinWrappedLines ?? layout.found;
    if (joined) ({ lines, titleIndex } = joinWrappedLines(lines, layout, titleIndex));
  }
  const cut = cutIntoSections(lines, { titleIndex, keepTitleLine: title.keepLine, language });
  return { ...cut, name: title.name || nameFromFile(read.fileName), author: title.author, joined, wrappedFound };
}

export function recognizeManuscript(read: ReadManuscript, language: ImportLanguage, choices: RecognitionChoices = {}): ImportPreview {
  if (read.blocks.every((block) => normalizeLine(block.text) === '')) throw new ManuscriptError(importText('noText', language));
  const recognised = recogniseStructure(read, language, choices);
  const warnings = [...read.readingNotices];
  if (recognised.headings === 0) warnings.push(importText('noHeadings', language));
  const split = splitSections(recognised.sections, language);
  warnings.push(...splitNotices(split, language));
  if (split.sections.length > IMPORT_LIMITS.chapters) throw new ManuscriptError(importText('tooManyChapters', language));
  if (split.sections.length === 0) throw new ManuscriptError(importText('nothingExtracted', language));

  const chapters: ImportPreviewChapter[] = split.sections.map((section, index) => {
    const content = sectionContent(section);
    return {
      id: `import-chapter-${index + 1}`,
      title: section.title,
      content,
      volumeId: section.volumeId,
      included: true,
      characterCount: contentLength(content),
      kind: section.kind,
    };
  });
  const volumes: ImportPreviewVolume[] = recognised.volumes
    .filter((volume) => chapters.some((chapter) => chapter.volumeId === volume.id))
    .map((volume, position) => ({ ...volume, position }));
  warnings.push(...read.wordNotices);

  return {
    name: recognised.name === '' ? '未命名小说' : recognised.name,
    sourceFileName: read.fileName,
    format: read.format,
    volumes,
    chapters,
    warnings,
    author: recognised.author,
    joinedWrappedLines: recognised.joined,
    wrappedLinesFound: recognised.wrappedFound,
  };
}
