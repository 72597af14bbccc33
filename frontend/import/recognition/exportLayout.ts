// The app's own plain-text export read back as the book it was made from. The export writes the
// work's name, a blank line and its summary (共 125 章 · 862,581 字), then each volume as 【title】
// and each chapter as its title and its paragraphs one blank line apart, every block two blank lines
// from the next. Its chapter titles need not read as headings, so the layout, not the text, cuts it;
// the summary's chapter count must agree, or the file is read as any other.
import type { ManuscriptBlock } from '../manuscript';
import { escapeHtml, normalizeLine, trimLine } from '../text/textBlocks';
import { madeLine } from './lines';
import type { CutManuscript, Section } from './sections';

const SUMMARY = /^(?:共 (?<zh>[\d,]+) 章 · [\d,]+ 字|(?<en>[\d,]+) chapters · [\d,]+ words)$/;
const VOLUME_MARKER = /^【(?<title>.+)】$/s;

export interface ExportedBook extends CutManuscript {
  name: string;
}

/** Runs of lines between blank lines, each run with the number of blank lines before it. */
function runs(lines: readonly string[]): { lines: string[]; blanksBefore: number }[] {
  const found: { lines: string[]; blanksBefore: number }[] = [];
  let blanks = 0;
  for (const line of lines) {
    if (line === '') {
      blanks += 1;
      continue;
    }
    if (blanks === 0 && found.length > 0) found.at(-1)!.lines.push(line);
    else found.push({ lines: [line], blanksBefore: blanks });
    blanks = 0;
  }
  return found;
}

/** A paragraph of the export: its lines were the line breaks inside it. */
function paragraphLine(lines: readonly string[]) {
  return madeLine(lines.join('\n'), `<p>${lines.map((line) => escapeHtml(line)).join('<br>')}</p>`);
}

export function readExportLayout(blocks: readonly ManuscriptBlock[]): ExportedBook | null {
  const texts = blocks.map((block) => trimLine(block.text));
  const first = texts.findIndex((text) => text !== '');
  if (first < 0 || texts[first + 1] !== '') return null;
  const summary = SUMMARY.exec(texts[first + 2] ?? '');
  if (!summary) return null;
  const chapterCount = Number((summary.groups!.zh ?? summary.groups!.en)!.replaceAll(',', ''));

  const volumes: { id: string; title: string }[] = [];
  const sections: Section[] = [];
  let volumeId: string | null = null;
  let chapter: Section | null = null;
  for (const run of runs(texts.slice(first + 3))) {
    const marker = run.lines.length === 1 && run.blanksBefore >= 2 ? VOLUME_MARKER.exec(run.lines[0]!) : null;
    if (marker) {
      volumeId = `import-volume-${volumes.length + 1}`;
      volumes.push({ id: volumeId, title: normalizeLine(marker.groups!.title!) });
      chapter = null;
    } else if (run.blanksBefore >= 2 || !chapter) {
      const [title, ...paragraph] = run.lines;
      chapter = { title: normalizeLine(title!), volumeId, lines: [], kind: 'chapter' };
      sections.push(chapter);
      if (paragraph.length > 0) chapter.lines.push(paragraphLine(paragraph));
    } else {
      chapter.lines.push(paragraphLine(run.lines));
    }
  }
  if (sections.length !== chapterCount) return null;
  return { name: normalizeLine(texts[first]!), volumes, sections, headings: sections.length };
}
