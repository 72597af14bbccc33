// The window events the writing desk answers, and what each one asks of it.
import { noticeMessage } from './notice';

/** The editor's review button asks the desk for the chapter review. */
export const OPEN_REVIEW_EVENT = 'tamsel-open-review';

export const PENDING_DRAFT_NOTICE_EVENT = 'tamsel-pending-draft-notice';
export const OPEN_SETTINGS_EVENT = 'tamsel-open-settings';
const OPEN_INSPIRATION_CARD_EVENT = 'tamsel-open-inspiration-card';
const OPEN_STORY_WORKSPACE_EVENT = 'tamsel-open-story-workspace';
export const CREATIVE_AI_REFERENCE_EVENT = 'tamsel-creative-ai-reference';

export const deskEventTypes = [
  PENDING_DRAFT_NOTICE_EVENT,
  OPEN_SETTINGS_EVENT,
  OPEN_INSPIRATION_CARD_EVENT,
  OPEN_STORY_WORKSPACE_EVENT,
  CREATIVE_AI_REFERENCE_EVENT,
  OPEN_REVIEW_EVENT,
] as const;

export type WorkspaceTab = 'outline' | 'characters' | 'plotCards';

export interface CreativeAiReference {
  requestId: string;
  reference: unknown;
  prompt: unknown;
}

export type DeskRequest =
  | { kind: 'notice'; message: string }
  | { kind: 'openSettings' }
  | { kind: 'openInspirationCard'; request: string }
  | { kind: 'openStoryWorkspace'; tab: WorkspaceTab }
  | { kind: 'creativeAiReference'; detail: CreativeAiReference }
  | { kind: 'openReview' };

function field(detail: unknown, name: string): unknown {
  return typeof detail === 'object' && detail !== null ? (detail as Record<string, unknown>)[name] : undefined;
}

/** What an event asks of the desk; null when it asks nothing (an empty notice, a reference without id). */
export function deskRequestFor(type: string, detail: unknown): DeskRequest | null {
  switch (type) {
    case PENDING_DRAFT_NOTICE_EVENT: {
      const message = noticeMessage(detail);
      return message === null ? null : { kind: 'notice', message };
    }
    case OPEN_SETTINGS_EVENT:
      return { kind: 'openSettings' };
    case OPEN_INSPIRATION_CARD_EVENT: {
      const cardId = field(detail, 'cardId');
      return { kind: 'openInspirationCard', request: typeof cardId === 'string' && cardId !== '' ? cardId : 'new' };
    }
    case OPEN_STORY_WORKSPACE_EVENT: {
      const tab = field(detail, 'tab');
      const known = tab === 'characters' || tab === 'plotCards' || tab === 'outline';
      return { kind: 'openStoryWorkspace', tab: known ? tab : 'outline' };
    }
    case CREATIVE_AI_REFERENCE_EVENT: {
      const requestId = field(detail, 'requestId');
      if (typeof requestId !== 'string' || requestId === '') return null;
      return { kind: 'creativeAiReference', detail: detail as CreativeAiReference };
    }
    case OPEN_REVIEW_EVENT:
      return { kind: 'openReview' };
    default:
      return null;
  }
}

/** The toolbar's "capture inspiration" button: a new card. */
export function requestNewInspirationCard(): void {
  window.dispatchEvent(new CustomEvent(OPEN_INSPIRATION_CARD_EVENT, { detail: { cardId: null } }));
}
