// Keeping every chapter small enough to edit: a section over the bound is split at paragraph
// boundaries, and a paragraph over it (a file without line breaks) is first cut at sentence ends.
import { countedText, importText, partTitle } from '../importTexts';
import { IMPORT_LIMITS, type ImportLanguage } from '../manuscript';
import { escapeHtml, trimLine } from '../text/textBlocks';
import { madeLine, type Line } from './lines';
import type { Section } from './sections';

/** Where a sentence ends: after its mark and the quotation marks that close it. */
const SENTENCE_ENDS = /[。！？!?…；;]+[”’」』）)]*/g;
/** A cut never leaves a piece shorter than this share of the bound when a sentence end allows. */
const SHORTEST_PIECE = 0.5;

/** The index after the last sentence end at or before `limit` (not before half of it), else `limit`. */
function cutPoint(text: string, limit: number): number {
  SENTENCE_ENDS.lastIndex = 0;
  let best = -1;
  const window = text.slice(0, limit);
  for (let match = SENTENCE_ENDS.exec(window); match; match = SENTENCE_ENDS.exec(window)) {
    best = match.index + match[0].length;
  }
  if (best >= limit * SHORTEST_PIECE) return best;
  // No sentence end: a cut between two halves of a surrogate pair would break a character.
  const code = text.charCodeAt(limit - 1);
  return code >= 0xd800 && code <= 0xdbff ? limit - 1 : limit;
}

/** A paragraph longer than `limit` as paragraphs of at most `limit`, cut at sentence ends. */
function cutParagraph(line: Line, limit: number): Line[] {
  if (line.text.length <= limit) return [line];
  // The paragraph is cut by its text: what marks it held inside (a Word paragraph's bold) goes.
  let rest = trimLine(line.block.text);
  const pieces: Line[] = [];
  while (rest.length > limit) {
    const cut = cutPoint(rest, limit);
    pieces.push(madeLine(rest.slice(0, cut), `<p>${escapeHtml(rest.slice(0, cut))}</p>`));
    rest = trimLine(rest.slice(cut));
  }
  if (rest !== '') pieces.push(madeLine(rest, `<p>${escapeHtml(rest)}</p>`));
  if (line.block.notes) pieces[0]!.block.notes = line.block.notes;
  return pieces;
}

export interface SplitResult {
  sections: Section[];
  /** A section was split into parts. */
  split: boolean;
  /** Paragraphs cut at sentence ends. */
  paragraphsCut: number;
}

/** Each section over the bound as parts of at most the bound, titled "{title}（n）". */
export function splitSections(sections: readonly Section[], language: ImportLanguage, limit: number = IMPORT_LIMITS.section): SplitResult {
  let split = false;
  let paragraphsCut = 0;
  const out: Section[] = [];
  for (const section of sections) {
    const total = section.lines.reduce((sum, line) => sum + line.text.length, 0);
    if (total <= limit) {
      out.push(section);
      continue;
    }
    split = true;
    const parts: Line[][] = [];
    let part: Line[] = [];
    let length = 0;
    for (const whole of section.lines) {
      const pieces = cutParagraph(whole, limit);
      if (pieces.length > 1) paragraphsCut += 1;
      for (const line of pieces) {
        if (part.length > 0 && length + line.text.length > limit) {
          parts.push(part);
          part = [];
          length = 0;
        }
        part.push(line);
        length += line.text.length;
      }
    }
    parts.push(part);
    out.push(...parts.map((lines, index) => ({ ...section, title: partTitle(section.title, index + 1, language), lines })));
  }
  return { sections: out, split, paragraphsCut };
}

export function splitNotices(result: SplitResult, language: ImportLanguage): string[] {
  const notices: string[] = [];
  if (result.split) notices.push(importText('sectionsSplit', language));
  if (result.paragraphsCut > 0) notices.push(countedText('paragraphsCut', result.paragraphsCut, language));
  return notices;
}
