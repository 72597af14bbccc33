// Where the panes and dialogs of later features mount on the writing desk. Each slot renders nothing
// (or an empty pane) until its feature arrives; its props are what the shell hands over.
import { AssistantPanel } from '../ai/assistant/AssistantPanel';
import { ChapterReviewDialog } from '../ai/review/ChapterReviewDialog';
import { MessagesDialog } from '../cloud/MessagesDialog';
import { StorySearchDialog } from '../search/StorySearchDialog';
import { MusicPanel, type MusicPanelProps } from '../music/MusicPanel';
import type { CreativeAiReference } from './deskEvents';

export interface AssistantPanelProps {
  creativeBridgeEnabled: boolean;
  characterCardsEnabled: boolean;
  plotCardsEnabled: boolean;
  externalReference: CreativeAiReference | null;
  onExternalReferenceHandled: () => void;
}

/** The AI assistant, in the right column. */
export function AssistantPanelSlot(props: AssistantPanelProps) {
  return <AssistantPanel {...props} />;
}

export function MusicPanelSlot(props: MusicPanelProps) {
  return <MusicPanel {...props} />;
}

export interface DialogProps {
  open: boolean;
  onClose: () => void;
}

export function StorySearchDialogSlot(props: DialogProps) {
  return <StorySearchDialog {...props} />;
}

export function ChapterReviewDialogSlot(props: DialogProps & { shortStoryMode: boolean }) {
  return <ChapterReviewDialog {...props} />;
}

export function MessagesDialogSlot(props: DialogProps & { onUnreadChange: (count: number) => void }) {
  return <MessagesDialog {...props} />;
}
