// The parts both editions share: the AI layer in the store and the editor, the AI panels of the desk,
// and the editor's dialogs over the page's chapter history.
import { AssistantPanel } from '../ai/assistant/AssistantPanel';
import { applyAiConfiguration, applyAiModelMode } from '../ai/aiRequest';
import { TitleIdeasDialog } from '../ai/naming/TitleIdeasDialog';
import { requestAiProofreading } from '../ai/proofreading';
import { ChapterReviewDialog } from '../ai/review/ChapterReviewDialog';
import { generateStoryMemory, scheduleMemoryRefresh } from '../ai/storyMemory';
import { AiStorySearchTab } from '../ai/storySearch/AiStorySearchTab';
import type { EditorServices } from '../editor';
import { ChapterHistoryDialog, historyStoreService, type ChapterHistory } from '../history';
import { StorySearchDialog } from '../search';
import type { DeskPanels, DialogProps } from '../deskContract';
import type { LibraryStoreServices } from '../store';

/** The store's services around its repository, chapter history and device drafts. */
export function storeServices(
  parts: Pick<LibraryStoreServices, 'repository' | 'pendingDrafts'> & { history: ChapterHistory },
): LibraryStoreServices {
  return {
    repository: parts.repository,
    chapterHistory: historyStoreService(parts.history),
    // Story memory is made and refreshed in the background after saves.
    storyMemory: { generateStoryMemory, scheduleStoryMemoryRefresh: scheduleMemoryRefresh },
    // The model mode and provider the store loads reach every AI request.
    ai: { applyAiModelMode, applyAiConfiguration },
    pendingDrafts: parts.pendingDrafts,
  };
}

function StorySearchWithAi(props: DialogProps) {
  return <StorySearchDialog {...props} AiTab={AiStorySearchTab} />;
}

export function aiPanels(): Omit<DeskPanels, 'MessagesDialog'> {
  return { AssistantPanel, StorySearchDialog: StorySearchWithAi, ChapterReviewDialog };
}

export function editorServices(history: ChapterHistory): EditorServices {
  return {
    ChapterHistoryDialog: (props) => <ChapterHistoryDialog {...props} history={history} />,
    TitleIdeasDialog,
    // The proofreading panel's AI check asks the model.
    runAiProofreading: requestAiProofreading,
  };
}
