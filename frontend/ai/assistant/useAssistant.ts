// The assistant panel's behaviour: chapter requests with their conversation, selection edits applied
// through the editor, the story-context choice and the creative references from the workspace. A
// request belongs to the chapter it started in, whatever is open when its answer comes.
import { useCallback, useEffect, useReducer, useRef, useState } from 'react';
import { AI_EDIT_EVENT, EDITOR_SELECTION_EVENT, type AiEditRequest, type EditorSelection } from '../../editor';
import type { CreativeAiReference } from '../../shell';
import { useLibraryStore } from '../../store';
import { computeContentSignature } from '../../model/text';
import type { AiHistoryKind } from '../../model/aiRecords';
import { requestAi } from '../aiRequest';
import { aiErrorMessage } from '../aiErrors';
import { AI_ACTION_EVENT, type AiActionDetail } from '../rescueRequest';
import { draftHasItems, emptyDraft, parseAssistantReply, type CreativeDraft } from '../prompts/assistantReply';
import { appendDraftFormat, buildChapterPrompt, buildConversationPrompt, buildSelectionEditPrompt } from '../prompts/chapterPrompt';
import { buildWorkspaceContext, contextReferenceName, referenceIdentity, type ContextReference, type ContextReferenceKind } from '../prompts/contextReferences';
import type { AssistantQuickAction, DraftKind } from '../prompts/quickActions';
import { assistantText } from './assistantTexts';
import { initialReplyState, replyReducer } from './assistantReply';
import { getConversation, makeMessage, setConversation } from './conversations';
import { useContextReferences } from './useContextReferences';

export type { PendingEdit } from './assistantReply';

export type AssistantTab = 'assistant' | 'story';

export interface AssistantOptions {
  creativeBridgeEnabled: boolean;
  externalReference: CreativeAiReference | null;
  onExternalReferenceHandled: () => void;
}

/** A selection detail as the editor sends it; anything malformed counts as no selection. */
function selectionOf(detail: unknown): EditorSelection | null {
  if (typeof detail !== 'object' || detail === null) return null;
  const { chapterId, from, to, text } = detail as Record<string, unknown>;
  if (typeof chapterId !== 'string' || typeof from !== 'number' || typeof to !== 'number' || typeof text !== 'string') return null;
  return { chapterId, from, to, text };
}

function referenceOf(value: unknown): ContextReference | null {
  if (typeof value !== 'object' || value === null) return null;
  const { kind, id } = value as Record<string, unknown>;
  const kinds: ContextReferenceKind[] = ['outline', 'character', 'plotCard'];
  return kinds.includes(kind as ContextReferenceKind) && typeof id === 'string' ? { kind: kind as ContextReferenceKind, id } : null;
}

/** Trimmed, without a leading ```text / ```markdown fence or a trailing one. */
export function cleanEditReply(reply: string): string {
  return reply
    .trim()
    .replace(/^```(?:text|markdown)?\s*/i, '')
    .replace(/\s*```$/, '')
    .trim();
}

const chapterSignature = (chapterId: string | null) => {
  const chapter = useLibraryStore.getState().chapters.find((entry) => entry.id === chapterId);
  return chapter ? computeContentSignature(chapter.content) : '';
};

export function useAssistant({ creativeBridgeEnabled, externalReference, onExternalReferenceHandled }: AssistantOptions) {
  const chapters = useLibraryStore((state) => state.chapters);
  const creativeData = useLibraryStore((state) => state.creativeData);
  const currentChapterId = useLibraryStore((state) => state.currentChapterId);
  const appendAiHistory = useLibraryStore((state) => state.appendAiHistory);
  const chapter = chapters.find((entry) => entry.id === currentChapterId) ?? null;

  const [tab, setTab] = useState<AssistantTab>('assistant');
  const [question, setQuestion] = useState('');
  const [storyError, setStoryError] = useState<string | null>(null);
  const [selection, setSelection] = useState<EditorSelection | null>(null);
  const [savedOpen, setSavedOpen] = useState(false);
  const [adoptDraft, setAdoptDraft] = useState<CreativeDraft | null>(null);
  const [reply, dispatch] = useReducer(replyReducer, currentChapterId, (chapterId) => initialReplyState(getConversation(chapterId)));
  const { conversation, replyText, replyLabel, error, busy, pendingEdit, selectedSavedId } = reply;
  const context = useContextReferences(creativeBridgeEnabled, creativeData, chapter);
  const { effectiveReferences, automaticReferences, manualReferences, setManualReferences, setContextNotice, resetForChapter: resetContextForChapter } = context;
  const busyRef = useRef(false);
  const lastReferenceId = useRef<string | null>(null);
  const questionBox = useRef<HTMLTextAreaElement | null>(null);
  const setError = useCallback((value: string | null) => dispatch({ type: 'error', error: value }), []);

  // What the handlers read when they run, not when they were made.
  const latest = useRef({ conversation, selection, pendingEdit, effectiveReferences, creativeBridgeEnabled, automaticReferences, manualReferences });
  latest.current = { conversation, selection, pendingEdit, effectiveReferences, creativeBridgeEnabled, automaticReferences, manualReferences };

  // A new chapter (and the first showing): its own conversation, everything else cleared; the tab stays.
  useEffect(() => {
    dispatch({ type: 'chapterShown', conversation: getConversation(currentChapterId) });
    setStoryError(null);
    setSelection(null);
    resetContextForChapter();
    setSavedOpen(false);
  }, [currentChapterId, resetContextForChapter]);

  const workspaceContext = () => {
    const { creativeBridgeEnabled: bridge, effectiveReferences: references } = latest.current;
    return bridge ? buildWorkspaceContext(useLibraryStore.getState().creativeData, references) : '';
  };

  const sendAssistantRequest = useCallback(
    async (request: string, label: string, fresh: boolean, draftKinds: readonly DraftKind[] = [], historyKind: AiHistoryKind = 'question') => {
      if (request.trim() === '' || busyRef.current) return;
      const chapterId = useLibraryStore.getState().currentChapterId;
      const base = fresh ? [] : latest.current.conversation;
      busyRef.current = true;
      dispatch({ type: 'requestStarted', label, fresh });
      if (fresh) setConversation(chapterId, []);
      try {
        let requestText = buildConversationPrompt(request, base);
        if (draftKinds.length > 0) requestText = appendDraftFormat(requestText, draftKinds);
        const prompt = buildChapterPrompt(useLibraryStore.getState().chapters, chapterId, requestText, workspaceContext());
        const reply = await requestAi(prompt, 'quality', 'general');
        const { answer, draft } = draftKinds.length > 0 ? parseAssistantReply(reply) : { answer: reply, draft: emptyDraft() };
        const next = [...base, makeMessage('user', request.trim(), label), makeMessage('assistant', answer, label, draftHasItems(draft) ? draft : undefined)];
        setConversation(chapterId, next);
        if (chapterId !== null && answer.trim() !== '') {
          appendAiHistory(chapterId, { kind: historyKind, label, content: answer, contentSignature: chapterSignature(chapterId) }).catch(() => undefined);
        }
        if (useLibraryStore.getState().currentChapterId === chapterId) dispatch({ type: 'answerShown', conversation: next, answer });
      } catch (failure) {
        dispatch({ type: 'requestFailed', fresh, error: aiErrorMessage(failure, assistantText.requestFailed()) });
      } finally {
        busyRef.current = false;
        dispatch({ type: 'requestDone' });
      }
    },
    [appendAiHistory],
  );

  async function runSelectionAction(action: AssistantQuickAction) {
    const chosen = latest.current.selection;
    const chapterId = useLibraryStore.getState().currentChapterId;
    if (!chosen || chosen.chapterId !== chapterId || chosen.text.trim() === '') {
      dispatch({ type: 'selectionMissing', label: action.label, error: assistantText.selectFirst() });
      return;
    }
    if (busyRef.current) return;
    setConversation(chapterId, []);
    busyRef.current = true;
    dispatch({ type: 'selectionEditStarted', label: action.label });
    try {
      const reply = await requestAi(buildSelectionEditPrompt(chosen.text, action.request), 'quality', 'general');
      const replacement = cleanEditReply(reply);
      if (replacement === '') throw new Error(assistantText.noReplacement());
      // The entry belongs to the selection's own chapter, with that chapter's signature.
      appendAiHistory(chosen.chapterId, {
        kind: action.id,
        label: action.label,
        content: replacement,
        contentSignature: chapterSignature(chosen.chapterId),
      }).catch(() => undefined);
      dispatch({ type: 'editProposed', edit: { selection: chosen, replacement } });
    } catch (failure) {
      setError(aiErrorMessage(failure, assistantText.requestFailed()));
    } finally {
      busyRef.current = false;
      dispatch({ type: 'requestDone' });
    }
  }

  function runQuickAction(action: AssistantQuickAction) {
    if (action.scope === 'selection') {
      void runSelectionAction(action);
      return;
    }
    const kinds = latest.current.creativeBridgeEnabled ? (action.artifactKinds ?? []) : [];
    void sendAssistantRequest(action.request, action.label, true, kinds, action.id);
  }

  function applySuggestedEdit() {
    const edit = latest.current.pendingEdit;
    if (!edit) return;
    let answered = false;
    const detail: AiEditRequest = {
      ...edit.selection,
      replacement: edit.replacement,
      respond: (ok, message) => {
        answered = true;
        if (ok) {
          dispatch({ type: 'editApplied', notice: assistantText.replaced() });
        } else {
          setError(message && message.trim() !== '' ? message : assistantText.editRefused());
        }
      },
    };
    window.dispatchEvent(new CustomEvent<AiEditRequest>(AI_EDIT_EVENT, { detail }));
    if (!answered) setError(assistantText.noEditor());
  }

  function askQuestion() {
    const text = question.trim();
    if (text === '' || busyRef.current) return;
    setQuestion('');
    void sendAssistantRequest(text, assistantText.myQuestion(), false);
  }

  function newConversation() {
    setConversation(useLibraryStore.getState().currentChapterId, []);
    dispatch({ type: 'newConversation' });
    setQuestion('');
  }

  function toggleReference(reference: ContextReference) {
    const { manualReferences: manual, automaticReferences: automatic } = latest.current;
    context.toggle(manual ?? automatic, reference);
  }

  // The editor's selection, and the floating companion's request for a writer who is stuck.
  useEffect(() => {
    const onSelection = (event: Event) => setSelection(selectionOf((event as CustomEvent<unknown>).detail));
    const onAction = (event: Event) => {
      setTab('assistant');
      const request = (event as CustomEvent<AiActionDetail | undefined>).detail?.request;
      if (typeof request === 'string') void sendAssistantRequest(request, assistantText.rescueLabel(), true, [], 'rescue');
    };
    window.addEventListener(EDITOR_SELECTION_EVENT, onSelection);
    window.addEventListener(AI_ACTION_EVENT, onAction);
    return () => {
      window.removeEventListener(EDITOR_SELECTION_EVENT, onSelection);
      window.removeEventListener(AI_ACTION_EVENT, onAction);
    };
  }, [sendAssistantRequest]);

  // A story-workspace item sent to the assistant: into the context and the question box, not sent.
  useEffect(() => {
    if (!externalReference) return;
    if (creativeBridgeEnabled && externalReference.requestId !== lastReferenceId.current) {
      lastReferenceId.current = externalReference.requestId;
      const reference = referenceOf(externalReference.reference);
      const name = reference ? contextReferenceName(useLibraryStore.getState().creativeData, reference) : '';
      if (reference && name !== '') {
        const { manualReferences: manual, automaticReferences: automatic } = latest.current;
        const list = manual ?? automatic;
        if (!list.some((entry) => referenceIdentity(entry) === referenceIdentity(reference))) setManualReferences([...list, reference]);
        else if (manual === null) setManualReferences(list);
        setTab('assistant');
        if (typeof externalReference.prompt === 'string') setQuestion(externalReference.prompt);
        setContextNotice(assistantText.addedToContext(name));
        requestAnimationFrame(() => questionBox.current?.focus());
      }
    }
    onExternalReferenceHandled();
  }, [externalReference, creativeBridgeEnabled, onExternalReferenceHandled, setManualReferences, setContextNotice]);

  return {
    chapter,
    creativeData,
    tab,
    setTab,
    question,
    setQuestion,
    questionBox,
    replyText,
    replyLabel,
    error,
    setError,
    storyError,
    setStoryError,
    busy,
    pendingEdit,
    keepOriginal: () => dispatch({ type: 'keepOriginal' }),
    contextExpanded: context.contextExpanded,
    setContextExpanded: context.setContextExpanded,
    effectiveReferences,
    setManualReferences,
    toggleReference,
    contextNotice: context.contextNotice,
    setContextNotice,
    savedOpen,
    setSavedOpen,
    selectedSavedId,
    setSelectedSavedId: (id: string | null) => dispatch({ type: 'selectSaved', id }),
    adoptDraft,
    setAdoptDraft,
    conversation,
    runQuickAction,
    applySuggestedEdit,
    askQuestion,
    newConversation,
  };
}

export type AssistantModel = ReturnType<typeof useAssistant>;
