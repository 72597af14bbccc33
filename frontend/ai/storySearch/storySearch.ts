// The AI story search: the open novel's story memory packed into an archive of bounded size, and the
// question the model answers from that archive alone.
import type { Chapter } from '../../model/records';
import { collapseWhitespace, plainText } from '../../model/text';
import { promptTexts } from '../prompts/promptTexts';
import { cutUtf16, lastUtf16 } from '../prompts/textCuts';

const text = (value: unknown) => (typeof value === 'string' ? value : '');
const list = <T,>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

/** The longest entry of one chapter: 1000 units for up to 36 chapters, never under 110. */
export function archiveBudget(chapterCount: number): number {
  return Math.max(110, Math.min(1000, Math.floor(36000 / Math.max(chapterCount, 1))));
}

function excerptOf(content: string): string {
  const whole = collapseWhitespace(plainText(content));
  return whole.length > 260 ? `${cutUtf16(whole, 130)}……${lastUtf16(whole, 130)}` : whole;
}

export function buildStoryArchiveEntry(chapter: Pick<Chapter, 'title' | 'summary' | 'content' | 'outline' | 'eventCards'>, index: number, budget: number): string {
  const texts = promptTexts().storySearch;
  const summary = text(chapter.summary) || excerptOf(text(chapter.content)) || texts.noText;
  const outline = list<{ title?: unknown; detail?: unknown }>(chapter.outline)
    .map((beat) => `${text(beat?.title)}：${text(beat?.detail)}`)
    .join('；');
  const events = list<{ character?: unknown; type?: unknown; event?: unknown; impact?: unknown }>(chapter.eventCards)
    .map((card) => texts.event(text(card?.character), text(card?.type), text(card?.event), text(card?.impact)))
    .join('；');
  const lines = [texts.entryTitle(index + 1, text(chapter.title)), `${texts.summary}${summary}`];
  if (outline !== '') lines.push(`${texts.outline}${outline}`);
  if (events !== '') lines.push(`${texts.events}${events}`);
  const entry = lines.join('\n');
  return entry.length > budget ? `${cutUtf16(entry, budget - 1)}…` : entry;
}

export function buildStorySearchPrompt(chapters: readonly Chapter[], question: string): string {
  const texts = promptTexts().storySearch;
  const budget = archiveBudget(chapters.length);
  const archive = chapters.map((chapter, index) => buildStoryArchiveEntry(chapter, index, budget)).join('\n\n');
  return [
    texts.opening,
    '',
    texts.archiveHeader,
    archive || texts.noArchive,
    '',
    texts.questionHeader,
    question.trim(),
    '',
    texts.rulesHeader,
    ...texts.rules,
  ].join('\n');
}

/** The chapters whose titles occur in the answer, in reading order; a blank title names nothing. */
export function mentionedChapters<C extends Pick<Chapter, 'id' | 'title'>>(chapters: readonly C[], answer: string): C[] {
  return chapters.filter((chapter) => text(chapter.title).trim() !== '' && answer.includes(chapter.title));
}
