// Where the panes and dialogs of later features mount on the writing desk. Each slot renders nothing
// (or an empty pane) until its feature arrives; its props are what the shell hands over.
import { AssistantPanel } from '../ai/assistant/AssistantPanel';
import { ChapterReviewDialog } from '../ai/review/ChapterReviewDialog';
import { MessagesDialog } from '../cloud/MessagesDialog';
import { StorySearchDialog } from '../library/search/StorySearchDialog';
import { MusicPanel, type MusicPanelProps } from '../music/MusicPanel';
import type { CreativeAiReference, WorkspaceTab } from './deskEvents';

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

export interface StoryReferenceDockProps {
  tab: WorkspaceTab | null;
  textOutlineEnabled: boolean;
  onClose: () => void;
  onOpen: (tab: WorkspaceTab) => void;
}

/** A pinned workspace tab beside the editor. */
export function StoryReferenceDockSlot(_props: StoryReferenceDockProps) {
  return null;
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

export interface InspirationCardDialogProps {
  /** A card id, 'new', or null when closed. */
  request: string | null;
  onClose: () => void;
}

export function InspirationCardDialogSlot(_props: InspirationCardDialogProps) {
  return null;
}

export function MessagesDialogSlot(props: DialogProps & { onUnreadChange: (count: number) => void }) {
  return <MessagesDialog {...props} />;
}

export interface StoryWorkspaceDialogProps {
  tab: WorkspaceTab | null;
  characterFieldsEnabled: boolean;
  aiBridgeEnabled: boolean;
  textOutlineEnabled: boolean;
  mindMapEnabled: boolean;
  onTabChange: (tab: WorkspaceTab) => void;
  onClose: () => void;
  onPin: (tab: WorkspaceTab) => void;
}

export function StoryWorkspaceDialogSlot(_props: StoryWorkspaceDialogProps) {
  return null;
}
