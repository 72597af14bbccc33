// Where the editor's dialogs of later features mount. Each renders nothing until its feature arrives;
// the props are what the editor hands over.
import { TitleIdeasDialog } from '../ai/naming/TitleIdeasDialog';
import { ChapterHistoryDialog } from '../history/ChapterHistoryDialog';
import { chapterHistory } from '../history/pageHistory';

export interface ChapterHistorySlotProps {
  open: boolean;
  novelId: string | null;
  chapterId: string | null;
  onClose: () => void;
}

/** The chapter history dialog (versions and deleted chapters). */
export function ChapterHistorySlot(props: ChapterHistorySlotProps) {
  return <ChapterHistoryDialog {...props} history={chapterHistory} />;
}

export interface TitleIdeasSlotProps {
  open: boolean;
  novelId: string;
  onClose: () => void;
}

/** The AI title ideas dialog for the current work. */
export function TitleIdeasSlot(props: TitleIdeasSlotProps) {
  return <TitleIdeasDialog {...props} />;
}
