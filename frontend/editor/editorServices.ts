// The dialogs the editor opens for features it does not import itself: the chapter history and the AI
// title ideas. The composition root provides them; an editor without a provider opens nothing.
import { createContext, useContext, type ComponentType } from 'react';

export interface ChapterHistoryDialogProps {
  open: boolean;
  novelId: string | null;
  chapterId: string | null;
  onClose: () => void;
}

export interface TitleIdeasDialogProps {
  open: boolean;
  novelId: string;
  onClose: () => void;
}

export interface EditorDialogs {
  /** Versions and deleted chapters of the open work. */
  ChapterHistoryDialog: ComponentType<ChapterHistoryDialogProps>;
  /** AI title ideas for the current work. */
  TitleIdeasDialog: ComponentType<TitleIdeasDialogProps>;
}

const nothing = () => null;

export const EditorDialogsContext = createContext<EditorDialogs>({ ChapterHistoryDialog: nothing, TitleIdeasDialog: nothing });

export function useEditorDialogs(): EditorDialogs {
  return useContext(EditorDialogsContext);
}
