// The dialogs the editor opens for features it does not import itself (the chapter history and the AI
// title ideas) and the AI check its proofreading runs. The composition root provides them; an editor
// without a provider opens nothing, and its AI check fails with the message of an absent AI.
import { createContext, useContext, type ComponentType } from 'react';
import { aiProofreadingUnavailable, type RunAiProofreading } from './proofreading/aiProofreading';

interface ChapterHistoryDialogProps {
  open: boolean;
  novelId: string | null;
  chapterId: string | null;
  onClose: () => void;
}

interface TitleIdeasDialogProps {
  open: boolean;
  novelId: string;
  onClose: () => void;
}

export interface EditorServices {
  /** Versions and deleted chapters of the open work. */
  ChapterHistoryDialog: ComponentType<ChapterHistoryDialogProps>;
  /** AI title ideas for the current work. */
  TitleIdeasDialog: ComponentType<TitleIdeasDialogProps>;
  /** The proofreading panel's AI check. */
  runAiProofreading: RunAiProofreading;
}

const nothing = () => null;

export const EditorServicesContext = createContext<EditorServices>({ ChapterHistoryDialog: nothing, TitleIdeasDialog: nothing, runAiProofreading: aiProofreadingUnavailable });

export function useEditorServices(): EditorServices {
  return useContext(EditorServicesContext);
}
