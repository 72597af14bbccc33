// The story search's AI tab, which the AI assistant supplies through the composition root; the dialog
// keeps its state while closed.
import type { ComponentType } from 'react';
import type { Chapter } from '../model/records';

export interface AiStorySearchTabProps {
  chapters: readonly Chapter[];
  /** Opens a chapter named in an answer, without a query. */
  onJump: (chapterId: string) => void;
}

export type AiStorySearchTabView = ComponentType<AiStorySearchTabProps>;

/** A search without AI: the tab shows nothing. */
export const noAiStorySearchTab: AiStorySearchTabView = () => null;
