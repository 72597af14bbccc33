// The assistant's two kinds of request, sent apart from any showing of the panel. Several may run at
// once, one of each quick action (and one question) per chapter. A request belongs to the chapter it
// started in: its answer is added to that chapter's conversation as it comes, its failure is shown
// there, and a cancelled request leaves no trace.
import type { EditorSelection } from '../../editor';
import type { AiHistoryKind } from '../../model/aiRecords';
import { computeContentSignature } from '../../model/text';
import { useLibraryStore } from '../../store';
import { aiErrorText, type AiErrorText } from '../aiErrors';
import { requestAi } from '../aiRequest';
import { isAiCancelled } from '../cancellation';
import { draftHasItems, emptyDraft, parseAssistantReply } from '../prompts/assistantReply';
import { appendDraftFormat, buildChapterPrompt, buildConversationPrompt, buildSelectionEditPrompt } from '../prompts/chapterPrompt';
import type { DraftKind } from '../prompts/quickActions';
import { assistantText } from './assistantTexts';
import { dispatchReply, endRequest, keepError, startRequest, useAssistantSession } from './assistantSession';
import { getConversation, makeMessage, setConversation } from './conversations';

export interface ChapterRequest {
  request: string;
  label: string;
  /** Starts a new conversation instead of continuing the chapter's. */
  fresh: boolean;
  draftKinds: readonly DraftKind[];
  historyKind: AiHistoryKind;
  workspaceContext: string;
}

const currentChapterId = () => useLibraryStore.getState().currentChapterId;

function chapterSignature(chapterId: string | null): string {
  const chapter = useLibraryStore.getState().chapters.find((entry) => entry.id === chapterId);
  return chapter ? computeContentSignature(chapter.content) : '';
}

function saveToHistory(chapterId: string, kind: AiHistoryKind, label: string, content: string): void {
  // A failed history write is not reported: the answer is shown all the same.
  useLibraryStore.getState().appendAiHistory(chapterId, { kind, label, content, contentSignature: chapterSignature(chapterId) }).catch(() => undefined);
}

/** Shown at once where its chapter is on screen; kept for the chapter otherwise. */
function landFailure(chapterId: string | null, fresh: boolean, error: AiErrorText): void {
  const shown = useAssistantSession.getState().panelsShown > 0 && currentChapterId() === chapterId;
  if (shown || chapterId === null) dispatchReply({ type: 'requestFailed', fresh, error });
  else keepError(chapterId, error);
}

export async function sendChapterRequest({ request, label, fresh, draftKinds, historyKind, workspaceContext }: ChapterRequest): Promise<void> {
  if (request.trim() === '') return;
  const chapterId = currentChapterId();
  const running = startRequest(chapterId, historyKind, label);
  if (!running) return;
  const base = fresh ? [] : getConversation(chapterId);
  dispatchReply({ type: 'requestStarted', label, fresh });
  if (fresh) setConversation(chapterId, []);
  try {
    let requestText = buildConversationPrompt(request, base);
    if (draftKinds.length > 0) requestText = appendDraftFormat(requestText, draftKinds);
    const prompt = buildChapterPrompt(useLibraryStore.getState().chapters, chapterId, requestText, workspaceContext);
    const reply = await requestAi(prompt, 'quality', 'general', running.controller.signal);
    const { answer, draft } = draftKinds.length > 0 ? parseAssistantReply(reply) : { answer: reply, draft: emptyDraft() };
    // After whatever landed in the chapter's conversation meanwhile, so no answer replaces another.
    const next = [
      ...getConversation(chapterId),
      makeMessage('user', request.trim(), label),
      makeMessage('assistant', answer, label, draftHasItems(draft) ? draft : undefined),
    ];
    setConversation(chapterId, next);
    if (chapterId !== null && answer.trim() !== '') saveToHistory(chapterId, historyKind, label, answer);
    if (currentChapterId() === chapterId) dispatchReply({ type: 'answerShown', conversation: next, answer });
  } catch (failure) {
    if (!isAiCancelled(failure)) landFailure(chapterId, fresh, aiErrorText(failure, assistantText.requestFailed()));
  } finally {
    endRequest(running);
  }
}

export interface SelectionEdit {
  id: AiHistoryKind;
  label: string;
  request: string;
}

/** Trimmed, without a leading ```text / ```markdown fence or a trailing one. */
function cleanEditReply(reply: string): string {
  return reply
    .trim()
    .replace(/^```(?:text|markdown)?\s*/i, '')
    .replace(/\s*```$/, '')
    .trim();
}

/** The edit waits for the writer in whatever chapter is open when it comes; the editor refuses it elsewhere. */
export async function sendSelectionEdit(action: SelectionEdit, selection: EditorSelection): Promise<void> {
  const chapterId = currentChapterId();
  const running = startRequest(chapterId, action.id, action.label);
  if (!running) return;
  setConversation(chapterId, []);
  dispatchReply({ type: 'selectionEditStarted', label: action.label });
  try {
    const reply = await requestAi(buildSelectionEditPrompt(selection.text, action.request), 'quality', 'general', running.controller.signal);
    const replacement = cleanEditReply(reply);
    if (replacement === '') throw new Error(assistantText.noReplacement());
    // The entry belongs to the selection's own chapter, with that chapter's signature.
    saveToHistory(selection.chapterId, action.id, action.label, replacement);
    dispatchReply({ type: 'editProposed', edit: { selection, replacement } });
  } catch (failure) {
    if (!isAiCancelled(failure)) landFailure(chapterId, false, aiErrorText(failure, assistantText.requestFailed()));
  } finally {
    endRequest(running);
  }
}
