// What the assistant shows of the current chapter's exchange: its conversation, the reply with its
// label, an error, a suggested selection edit and the saved result being read. Pure: the requests
// are sent elsewhere and dispatch each step here; which of them still run is kept beside it.
import type { EditorSelection } from '../../editor';
import type { AiErrorText } from '../aiErrors';
import type { AssistantMessage } from './conversations';

interface PendingEdit {
  selection: EditorSelection;
  replacement: string;
}

export interface ReplyState {
  conversation: AssistantMessage[];
  replyText: string;
  replyLabel: string;
  error: AiErrorText | null;
  pendingEdit: PendingEdit | null;
  selectedSavedId: string | null;
}

export type ReplyAction =
  | { type: 'chapterShown'; conversation: AssistantMessage[]; error?: AiErrorText | null }
  | { type: 'requestStarted'; label: string; fresh: boolean }
  | { type: 'answerShown'; conversation: AssistantMessage[]; answer: string }
  | { type: 'requestFailed'; fresh: boolean; error: AiErrorText }
  | { type: 'selectionMissing'; label: string; error: AiErrorText }
  | { type: 'selectionEditStarted'; label: string }
  | { type: 'editProposed'; edit: PendingEdit }
  | { type: 'editApplied'; notice: string }
  | { type: 'keepOriginal' }
  | { type: 'newConversation' }
  | { type: 'error'; error: AiErrorText | null }
  | { type: 'selectSaved'; id: string | null };

export function initialReplyState(conversation: AssistantMessage[]): ReplyState {
  return { conversation, replyText: '', replyLabel: '', error: null, pendingEdit: null, selectedSavedId: null };
}

/** A request clears the last error, edit and saved result and names its reply before it is sent. */
const starting = { error: null, pendingEdit: null, selectedSavedId: null };

export function replyReducer(state: ReplyState, action: ReplyAction): ReplyState {
  switch (action.type) {
    case 'chapterShown': {
      // A chapter shows its own conversation with its last answer, and the failure of a request of its
      // own that came while another chapter was shown; a running request keeps running.
      const lastAnswer = [...action.conversation].reverse().find((message) => message.role === 'assistant');
      return {
        ...state,
        conversation: action.conversation,
        replyText: lastAnswer?.content ?? '',
        replyLabel: lastAnswer?.label ?? '',
        error: action.error ?? null,
        pendingEdit: null,
        selectedSavedId: null,
      };
    }
    case 'requestStarted':
      return { ...state, ...starting, replyLabel: action.label, ...(action.fresh ? { conversation: [], replyText: '' } : {}) };
    case 'answerShown':
      // An answer puts an earlier failure of this chapter behind it.
      return { ...state, conversation: action.conversation, replyText: action.answer, error: null };
    case 'requestFailed':
      return { ...state, error: action.error, ...(action.fresh ? { replyText: '' } : {}) };
    case 'selectionMissing':
      return { ...state, replyLabel: action.label, replyText: '', pendingEdit: null, error: action.error };
    case 'selectionEditStarted':
      return { ...state, ...starting, conversation: [], replyText: '', replyLabel: action.label };
    case 'editProposed':
      return { ...state, replyText: action.edit.replacement, pendingEdit: action.edit };
    case 'editApplied':
      return { ...state, pendingEdit: null, error: null, replyText: action.notice };
    case 'keepOriginal':
      return { ...state, pendingEdit: null };
    case 'newConversation':
      return { ...state, conversation: [], replyText: '', error: null, pendingEdit: null, replyLabel: '', selectedSavedId: null };
    case 'error':
      return { ...state, error: action.error };
    case 'selectSaved':
      return { ...state, selectedSavedId: action.id };
  }
}
