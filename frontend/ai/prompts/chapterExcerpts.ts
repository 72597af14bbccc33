// Pieces that story memory and the chapter review send alike: the chapter text whole or its two
// ends, and the summaries of the chapters before it.
import type { Chapter } from '../../model/records';
import { cutUtf16, lastUtf16 } from './textCuts';

const EXCERPT_WHOLE = 12000;
const EXCERPT_PART = 6000;
const PREVIOUS_CHAPTERS = 5;

export function isWholeExcerpt(text: string): boolean {
  return text.length <= EXCERPT_WHOLE;
}

/** The text whole up to 12000 units, else its first and last 6000 around the marker. */
export function chapterExcerpt(text: string, omitted: string): string {
  if (isWholeExcerpt(text)) return text;
  return `${cutUtf16(text, EXCERPT_PART)}\n\n${omitted}\n\n${lastUtf16(text, EXCERPT_PART)}`;
}

/** "title: summary" of up to five chapters before `index`, one a line. */
export function previousSummaryLines(chapters: readonly Pick<Chapter, 'title' | 'summary'>[], index: number, noSummary: string): string {
  return chapters
    .slice(Math.max(0, index - PREVIOUS_CHAPTERS), index)
    .map((entry) => `${entry.title}: ${entry.summary || noSummary}`)
    .join('\n');
}
