// The assistant panel's behaviour: chapter requests with their conversation, selection edits applied
// through the editor, the story-context choice and the creative references from the workspace. The
// requests themselves run apart from the panel (assistantRequests.ts); the panel shows the state
// they leave in the assistant's session and the ones of its chapter still running, each with its
// cancel.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { AI_EDIT_EVENT, EDITOR_SELECTION_EVENT, type AiEditRequest, type EditorSelection } from '../../editor';
import type { CreativeAiReference } from '../../deskContract';
import { useLibraryStore } from '../../store';
import type { AiErrorText } from '../aiErrors';
import { AI_ACTION_EVENT, type AiActionDetail } from '../rescueRequest';
import type { CreativeDraft } from '../prompts/assistantReply';
import { buildWorkspaceContext, contextReferenceName, referenceIdentity, type ContextReference, type ContextReferenceKind } from '../prompts/contextReferences';
import type { AssistantQuickAction, DraftKind } from '../prompts/quickActions';
import type { AiHistoryKind } from '../../model/aiRecords';
import { assistantText } from './assistantTexts';
import { sendChapterRequest, sendSelectionEdit } from './assistantRequests';
import { cancelRequest, dispatchReply, showPanel, takeKeptError, useAssistantSession } from './assistantSession';
import { getConversation, setConversation } from './conversations';
import { useContextReferences } from './useContextReferences';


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

const plainError = (text: string): AiErrorText => ({ text, detail: '' });

export function useAssistant({ creativeBridgeEnabled, externalReference, onExternalReferenceHandled }: AssistantOptions) {
  const chapters = useLibraryStore((state) => state.chapters);
  const creativeData = useLibraryStore((state) => state.creativeData);
  const currentChapterId = useLibraryStore((state) => state.currentChapterId);
  const chapter = chapters.find((entry) => entry.id === currentChapterId) ?? null;

  const [tab, setTab] = useState<AssistantTab>('assistant');
  const [question, setQuestion] = useState('');
  const [storyError, setStoryError] = useState<AiErrorText | null>(null);
  const [selection, setSelection] = useState<EditorSelection | null>(null);
  const [savedOpen, setSavedOpen] = useState(false);
  const [adoptDraft, setAdoptDraft] = useState<CreativeDraft | null>(null);
  const reply = useAssistantSession((session) => session.reply);
  const allRunning = useAssistantSession((session) => session.running);
  const running = useMemo(() => allRunning.filter((request) => request.chapterId === currentChapterId), [allRunning, currentChapterId]);
  const { conversation, replyText, replyLabel, error, pendingEdit, selectedSavedId } = reply;
  const context = useContextReferences(creativeBridgeEnabled, creativeData, chapter);
  const { effectiveReferences, automaticReferences, manualReferences, setManualReferences, setContextNotice, resetForChapter: resetContextForChapter } = context;
  const lastReferenceId = useRef<string | null>(null);
  const questionBox = useRef<HTMLTextAreaElement | null>(null);
  const setError = useCallback((value: AiErrorText | null) => dispatchReply({ type: 'error', error: value }), []);

  // What the handlers read when they run, not when they were made.
  const latest = useRef({ selection, pendingEdit, effectiveReferences, creativeBridgeEnabled, automaticReferences, manualReferences });
  latest.current = { selection, pendingEdit, effectiveReferences, creativeBridgeEnabled, automaticReferences, manualReferences };

  useEffect(showPanel, []);

  // A new chapter (and the first showing): its own conversation, everything else cleared; the tab stays.
  useEffect(() => {
    dispatchReply({ type: 'chapterShown', conversation: getConversation(currentChapterId), error: takeKeptError(currentChapterId) });
    setStoryError(null);
    setSelection(null);
    resetContextForChapter();
    setSavedOpen(false);
  }, [currentChapterId, resetContextForChapter]);

  // A memory made after a failure (by the background refresh too) puts that failure behind it.
  const memoryTime = chapter?.analysisUpdatedAt;
  useEffect(() => setStoryError(null), [memoryTime]);

  const sendAssistantRequest = useCallback(
    (request: string, label: string, fresh: boolean, draftKinds: readonly DraftKind[] = [], historyKind: AiHistoryKind = 'question') => {
      const { creativeBridgeEnabled: bridge, effectiveReferences: references } = latest.current;
      const workspaceContext = bridge ? buildWorkspaceContext(useLibraryStore.getState().creativeData, references) : '';
      void sendChapterRequest({ request, label, fresh, draftKinds, historyKind, workspaceContext });
    },
    [],
  );

  function runQuickAction(action: AssistantQuickAction) {
    if (action.scope === 'selection') {
      const chosen = latest.current.selection;
      if (!chosen || chosen.chapterId !== useLibraryStore.getState().currentChapterId || chosen.text.trim() === '') {
        dispatchReply({ type: 'selectionMissing', label: action.label, error: plainError(assistantText.selectFirst()) });
        return;
      }
      void sendSelectionEdit(action, chosen);
      return;
    }
    const kinds = latest.current.creativeBridgeEnabled ? (action.artifactKinds ?? []) : [];
    sendAssistantRequest(action.request, action.label, true, kinds, action.id);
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
          dispatchReply({ type: 'editApplied', notice: assistantText.replaced() });
        } else {
          setError(plainError(message && message.trim() !== '' ? message : assistantText.editRefused()));
        }
      },
    };
    window.dispatchEvent(new CustomEvent<AiEditRequest>(AI_EDIT_EVENT, { detail }));
    if (!answered) setError(plainError(assistantText.noEditor()));
  }

  const questionRunning = running.some((request) => request.key === 'question');

  function askQuestion() {
    const text = question.trim();
    if (text === '' || questionRunning) return;
    setQuestion('');
    sendAssistantRequest(text, assistantText.myQuestion(), false);
  }

  function newConversation() {
    setConversation(useLibraryStore.getState().currentChapterId, []);
    dispatchReply({ type: 'newConversation' });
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
      if (typeof request === 'string') sendAssistantRequest(request, assistantText.rescueLabel(), true, [], 'rescue');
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
    running,
    questionRunning,
    cancelRequest,
    pendingEdit,
    keepOriginal: () => dispatchReply({ type: 'keepOriginal' }),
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
    setSelectedSavedId: (id: string | null) => dispatchReply({ type: 'selectSaved', id }),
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
