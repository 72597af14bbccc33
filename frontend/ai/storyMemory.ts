// Story memory: what has already happened in one chapter (summary, beats, character event cards),
// made by the AI from the writer's own text and kept on the chapter with the signature of that text.
import { isCloudMode } from '../config/build';
import { getInterfaceLanguage, pickText } from '../i18n/language';
import type { EventCard, StoryMemoryBeat } from '../model/aiRecords';
import type { Chapter } from '../model/records';
import type { StoryMemory, StoryMemoryContext } from '../store';
import { computeContentSignature, countWords, plainText, removeWhitespace, signatureLength } from '../model/text';
import { requestAi } from './aiRequest';
import { parseJsonObjectSpan, removeFences } from './prompts/assistantReply';
import { promptTexts } from './prompts/promptTexts';
import { chapterExcerpt, previousSummaryLines } from './prompts/chapterExcerpts';
import { cutUtf16, isPlainObject } from './prompts/textCuts';

export const MEMORY_MINIMUM_WORDS = 100;
const SUMMARY_LENGTH = 120;
const FIRST_DELAY_MS = 8000;
const REFRESH_INTERVAL_MS = 300000;
const CHANGED_CHARACTERS = 200;

const storyMemoryText = {
  chapterMissing: () => pickText('没有找到当前章节。', 'The current chapter could not be found.'),
  tooShort: () => pickText('写满100字后再生成故事脉络。', 'Write at least 100 words before generating story memory.'),
  incomplete: () => pickText('AI 故事脉络格式不完整，请重新生成。', 'The AI story-memory response was incomplete. Generate it again.'),
  unparsable: () => pickText('AI 故事脉络解析失败，请重新生成。', 'The AI story memory could not be parsed. Generate it again.'),
  noOutline: () => pickText('AI 没有生成有效的章节大纲，请重新生成。', 'AI did not return a usable chapter outline. Generate it again.'),
};

type MemoryChapter = Pick<Chapter, 'id' | 'title' | 'summary' | 'content'>;

export function buildStoryMemoryPrompt(chapters: readonly MemoryChapter[], index: number): string {
  const texts = promptTexts().storyMemory;
  const chapter = chapters[index]!;
  const previous = previousSummaryLines(chapters, index, texts.noSummary);
  return [
    texts.opening,
    '',
    texts.previousHeader,
    previous || texts.noPrevious,
    '',
    texts.currentChapter(chapter.title),
    chapterExcerpt(plainText(chapter.content), texts.omitted),
    '',
    ...texts.asks,
    '',
    texts.jsonOnly,
    texts.template,
  ].join('\n');
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : fallback;
}

const beatDefaults = () => ({
  title: (position: number) => pickText(`情节节点 ${position}`, `Story Beat ${position}`),
  detail: pickText('本节点暂无细节。', 'No details are available for this beat.'),
});
const cardDefaults = () => ({
  character: pickText('未命名人物', 'Unnamed character'),
  event: pickText('本章发生了一件重要的事。', 'An important event occurred in this chapter.'),
  type: pickText('事件', 'Event'),
  impact: pickText('可能影响后续情节。', 'This may affect later events.'),
});

/**
 * Reads the model's memory of one chapter; fails with the writer's message when the reply holds no
 * usable outline. A reply without a summary keeps `previousSummary` (the summary the chapter has).
 */
export function parseStoryMemory(reply: unknown, content: string, previousSummary = ''): StoryMemory {
  const parsed = parseJsonObjectSpan(removeFences(typeof reply === 'string' ? reply : ''));
  if (parsed === undefined) {
    const text = removeFences(typeof reply === 'string' ? reply : '');
    const start = text.indexOf('{');
    throw new Error(start === -1 || text.lastIndexOf('}') <= start ? storyMemoryText.incomplete() : storyMemoryText.unparsable());
  }
  const memory = isPlainObject(parsed) ? parsed : {};
  const beats = beatDefaults();
  const outline: StoryMemoryBeat[] = (Array.isArray(memory.outline) ? memory.outline : []).slice(0, 6).map((item, index) => {
    const beat = isPlainObject(item) ? item : {};
    return { title: textOr(beat.title, beats.title(index + 1)), detail: textOr(beat.detail, beats.detail) };
  });
  const cards = cardDefaults();
  const eventCards: EventCard[] = (Array.isArray(memory.eventCards) ? memory.eventCards : []).slice(0, 8).map((item) => {
    const card = isPlainObject(item) ? item : {};
    return {
      character: textOr(card.character, cards.character),
      event: textOr(card.event, cards.event),
      type: textOr(card.type, cards.type),
      impact: textOr(card.impact, cards.impact),
    };
  });
  if (outline.length === 0) throw new Error(storyMemoryText.noOutline());
  const fallbackSummary = previousSummary.trim() || pickText('本章摘要暂未生成。', 'No chapter summary has been generated yet.');
  return {
    summary: cutUtf16(textOr(memory.summary, fallbackSummary), SUMMARY_LENGTH),
    outline,
    eventCards,
    analysisSignature: computeContentSignature(content),
    analysisUpdatedAt: new Date().toISOString(),
  };
}

export async function generateStoryMemory(chapters: readonly Chapter[], chapterId: string, signal?: AbortSignal): Promise<StoryMemory> {
  const index = chapters.findIndex((chapter) => chapter.id === chapterId);
  if (index === -1) throw new Error(storyMemoryText.chapterMissing());
  const chapter = chapters[index]!;
  if (countWords(chapter.content, getInterfaceLanguage()) < MEMORY_MINIMUM_WORDS) throw new Error(storyMemoryText.tooShort());
  const reply = await requestAi(buildStoryMemoryPrompt(chapters, index), 'automatic', 'general', signal);
  return parseStoryMemory(reply, chapter.content, chapter.summary);
}

type RefreshChapter = Pick<Chapter, 'content' | 'analysisSignature' | 'analysisUpdatedAt'>;

function characterCountChange(chapter: RefreshChapter): number {
  const now = removeWhitespace(plainText(chapter.content)).length;
  return Math.abs(now - (signatureLength(chapter.analysisSignature) ?? 0));
}

function noRefreshNeeded(chapter: RefreshChapter): boolean {
  return (
    countWords(chapter.content, getInterfaceLanguage()) < MEMORY_MINIMUM_WORDS ||
    computeContentSignature(chapter.content) === chapter.analysisSignature
  );
}

const sinceMemory = (chapter: RefreshChapter, now: number) => now - Date.parse(chapter.analysisUpdatedAt ?? '');

/** Milliseconds until the background refresh, or null when none is needed. */
export function memoryRefreshDelay(chapter: RefreshChapter, now = Date.now()): number | null {
  if (noRefreshNeeded(chapter)) return null;
  if (!chapter.analysisUpdatedAt || !chapter.analysisSignature || characterCountChange(chapter) >= CHANGED_CHARACTERS) return FIRST_DELAY_MS;
  const elapsed = sinceMemory(chapter, now);
  return Math.max(FIRST_DELAY_MS, REFRESH_INTERVAL_MS - (Number.isFinite(elapsed) ? elapsed : REFRESH_INTERVAL_MS));
}

export function memoryRefreshDue(chapter: RefreshChapter, now = Date.now()): boolean {
  if (noRefreshNeeded(chapter)) return false;
  if (!chapter.analysisUpdatedAt || !chapter.analysisSignature) return true;
  const elapsed = sinceMemory(chapter, now);
  return characterCountChange(chapter) >= CHANGED_CHARACTERS || !Number.isFinite(elapsed) || elapsed >= REFRESH_INTERVAL_MS;
}

/** The local edition refreshes a chapter's memory in the background a while after its saves. */
export function scheduleMemoryRefresh(chapter: Chapter, context: StoryMemoryContext): void {
  if (isCloudMode) return;
  const pending = context.timers.get(chapter.id);
  if (pending !== undefined) clearTimeout(pending);
  context.timers.delete(chapter.id);
  const delay = memoryRefreshDelay(chapter);
  if (delay === null) return;
  context.timers.set(
    chapter.id,
    setTimeout(() => {
      context.timers.delete(chapter.id);
      const current = context.findChapter(chapter.id);
      if (!current || !memoryRefreshDue(current)) return;
      context.refreshChapterMemory(chapter.id).catch(() => undefined);
    }, delay),
  );
}
