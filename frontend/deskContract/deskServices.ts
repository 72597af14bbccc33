// What the composition root hands the writing desk: the panels and dialogs of the features the desk
// does not import itself (the AI assistant and review, the story search with its AI tab, the cloud
// messages), and the services behind the desk's own controls. Their props are what the desk hands over.
import { useState, type ComponentType } from 'react';
import type { CreativeAiReference } from './deskEvents';

export interface AssistantPanelProps {
  creativeBridgeEnabled: boolean;
  characterCardsEnabled: boolean;
  plotCardsEnabled: boolean;
  externalReference: CreativeAiReference | null;
  onExternalReferenceHandled: () => void;
}

export interface DialogProps {
  open: boolean;
  onClose: () => void;
}

export interface DeskPanels {
  /** The AI assistant, in the right column. */
  AssistantPanel: ComponentType<AssistantPanelProps>;
  StorySearchDialog: ComponentType<DialogProps>;
  ChapterReviewDialog: ComponentType<DialogProps & { shortStoryMode: boolean }>;
  /** Null where the build has no messages (the local edition). */
  MessagesDialog: ComponentType<DialogProps & { onUnreadChange: (count: number) => void }> | null;
}

export interface DeskServices {
  panels: DeskPanels;
  /** Chapter history is offered while the desk is shown on a platform that has it. */
  setChapterHistoryEnabled(enabled: boolean): void;
  /** The signed-in writer's unread messages, polled while the desk is shown; a hook. */
  useUnreadMessages(userId: string | null): [number, (count: number) => void];
}

/** A build without messages: nothing is ever unread. */
export function useNoUnreadMessages(): [number, (count: number) => void] {
  return useState(0);
}

const nothing = () => null;

/** A desk with no feature panels and no chapter history (tests of the desk's own behaviour). */
export const bareDeskServices: DeskServices = {
  panels: { AssistantPanel: nothing, StorySearchDialog: nothing, ChapterReviewDialog: nothing, MessagesDialog: null },
  setChapterHistoryEnabled: () => undefined,
  useUnreadMessages: useNoUnreadMessages,
};
