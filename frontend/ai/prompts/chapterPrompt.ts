// The prompts of the assistant panel: the chapter prompt around every chapter request, the
// conversation that a follow-up carries, the demand for a structured reply and the selection edit.
import type { InterfaceLanguage } from '../../i18n/language';
import type { Chapter } from '../../model/records';
import { plainText } from '../../model/text';
import { promptTexts } from './promptTexts';
import type { DraftKind } from './quickActions';
import { cutUtf16, lastUtf16 } from './textCuts';

const SUMMARY_CHAPTERS = 5;
const CHAPTER_TEXT_TAIL = 2000;
const QUESTION_LENGTH = 3000;
const CONVERSATION_TURNS = 8;
const TURN_LENGTH = 1800;

export interface ConversationTurn {
  role: 'user' | 'assistant';
  content: string;
}

export function buildChapterPrompt(
  chapters: readonly Pick<Chapter, 'id' | 'title' | 'summary' | 'content'>[],
  currentChapterId: string | null,
  request: string,
  workspaceContext: string,
  language?: InterfaceLanguage,
): string {
  const texts = promptTexts(language).chapter;
  const index = chapters.findIndex((chapter) => chapter.id === currentChapterId);
  const upToCurrent = index === -1 ? chapters : chapters.slice(0, index + 1);
  const summaries = upToCurrent
    .slice(-SUMMARY_CHAPTERS)
    .map((chapter) => `${chapter.title}: ${chapter.summary || texts.noSummary}`)
    .join('\n');
  const current = index === -1 ? undefined : chapters[index];
  const chapterText = lastUtf16(current ? plainText(current.content) : '', CHAPTER_TEXT_TAIL);
  const workspace = workspaceContext === '' ? '' : `${texts.workspaceHeader}\n${workspaceContext}\n`;
  return (
    `${texts.opening}\n\n` +
    `${texts.summariesHeader}\n${summaries || texts.noSummaries}\n\n` +
    `${texts.chapterHeader}\n${chapterText || texts.emptyChapter}\n\n` +
    `${workspace}\n\n` +
    `${texts.requestHeader}\n${request}`
  );
}

export function buildConversationPrompt(question: string, conversation: readonly ConversationTurn[], language?: InterfaceLanguage): string {
  const texts = promptTexts(language).conversation;
  const asked = cutUtf16(question.trim(), QUESTION_LENGTH);
  const turns = conversation
    .slice(-CONVERSATION_TURNS)
    .map((turn) => ({ role: turn.role, content: cutUtf16(String(turn.content ?? '').trim(), TURN_LENGTH) }))
    .filter((turn) => turn.content !== '');
  if (turns.length === 0) return asked;
  const written = turns.map((turn) => `${turn.role === 'user' ? texts.writer : texts.assistant}：${turn.content}`).join('\n\n');
  return `${texts.header}\n${written}\n\n${texts.followUpHeader}\n${asked}\n\n${texts.closing}`;
}

const exampleBeat = { title: 'Short beat title', detail: 'Story beat details' };
const exampleCharacter = {
  name: 'Character name',
  role: '',
  age: '',
  identity: '',
  appearance: '',
  clothingStyle: '',
  traits: '',
  motivation: '',
  relationships: '',
  notes: '',
};
const examplePlotCard = { title: 'Short plot-card title', detail: 'What should be written', completed: false };

export function appendDraftFormat(request: string, kinds: readonly DraftKind[], language?: InterfaceLanguage): string {
  const texts = promptTexts(language).draftFormat;
  const example = {
    answer: texts.answerExample,
    draft: {
      outline: kinds.includes('outline') ? [exampleBeat] : [],
      characters: kinds.includes('characters') ? [exampleCharacter] : [],
      plotCards: kinds.includes('plotCards') ? [examplePlotCard] : [],
    },
  };
  return `${request}\n\n${texts.instructions}\n${JSON.stringify(example)}`;
}

export function buildSelectionEditPrompt(selectedText: string, instruction: string, language?: InterfaceLanguage): string {
  const texts = promptTexts(language).selectionEdit;
  return (
    `${texts.opening}\n\n` +
    `${texts.instructionHeader}\n${instruction}\n\n` +
    `${texts.selectedHeader}\n${selectedText}\n\n` +
    `${texts.rulesHeader}\n${texts.rules.join('\n')}`
  );
}
