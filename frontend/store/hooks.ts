// Services of later features that the store calls at fixed points of its actions. Each starts as the
// behaviour of a page without that feature; the feature installs its own functions when it loads.
import type { AiConfiguration, AiModelMode } from '../model/aiConfiguration';
import type { EventCard, StoryMemoryBeat } from '../model/aiRecords';
import type { Chapter } from '../model/records';
import {
  hasPendingChapterDraft,
  stagePendingChapterDraft,
  takeDraftRestoreCounts,
  takeRestoredChapterDrafts,
} from '../cloud/pendingDrafts';

export interface ChapterHistoryHooks {
  /** On while the writing desk is shown on a platform that offers chapter history. */
  isEnabled(): boolean;
  /** Keeps the text before a save when a snapshot is due; answers the entry or nothing. */
  /** Null when no snapshot is due. */
  saveAutomaticSnapshot(before: Chapter, newHtml: string): Promise<unknown> | null;
  saveDeletedChapterSnapshot(chapter: Chapter): Promise<unknown>;
  /** Keeps the chapter's text before a restore overwrites it (nothing when it is blank). */
  saveBeforeRestoreSnapshot(chapter: Chapter): Promise<unknown>;
  deleteChapterHistory(entryId: string): Promise<void>;
}

export interface StoryMemory {
  summary: string;
  outline: StoryMemoryBeat[];
  eventCards: EventCard[];
  analysisSignature: string;
  analysisUpdatedAt: string;
}

/** What the automatic story-memory refresh needs of the store. */
export interface StoryMemoryContext {
  /** At most one timer per chapter; the store clears them when the open work changes or a chapter goes. */
  timers: Map<string, ReturnType<typeof setTimeout>>;
  findChapter(chapterId: string): Chapter | undefined;
  refreshChapterMemory(chapterId: string): Promise<void>;
}

export interface StoryMemoryHooks {
  generateStoryMemory(chapters: readonly Chapter[], chapterId: string): Promise<StoryMemory>;
  /** Called after the latest save of a chapter while the store still holds exactly the saved text. */
  scheduleStoryMemoryRefresh(chapter: Chapter, context: StoryMemoryContext): void;
}

export interface AiLayerHooks {
  applyAiModelMode(mode: AiModelMode): void;
  applyAiConfiguration(configuration: AiConfiguration): void;
}

export interface PendingDraftHooks {
  stagePendingChapterDraft: typeof stagePendingChapterDraft;
  hasPendingChapterDraft: typeof hasPendingChapterDraft;
  takeRestoredChapterDrafts: typeof takeRestoredChapterDrafts;
  takeDraftRestoreCounts: typeof takeDraftRestoreCounts;
}

export interface LibraryStoreHooks {
  chapterHistory: ChapterHistoryHooks;
  storyMemory: StoryMemoryHooks;
  ai: AiLayerHooks;
  pendingDrafts: PendingDraftHooks;
}

export type LibraryStoreHookOverrides = { [Group in keyof LibraryStoreHooks]?: Partial<LibraryStoreHooks[Group]> };

export function defaultLibraryStoreHooks(): LibraryStoreHooks {
  return {
    chapterHistory: {
      isEnabled: () => false,
      saveAutomaticSnapshot: () => null,
      saveDeletedChapterSnapshot: async () => undefined,
      saveBeforeRestoreSnapshot: async () => undefined,
      deleteChapterHistory: async () => undefined,
    },
    storyMemory: {
      generateStoryMemory: async () => {
        throw new Error('故事脉络暂不可用。');
      },
      scheduleStoryMemoryRefresh: () => undefined,
    },
    ai: {
      applyAiModelMode: () => undefined,
      applyAiConfiguration: () => undefined,
    },
    pendingDrafts: {
      stagePendingChapterDraft,
      hasPendingChapterDraft,
      takeRestoredChapterDrafts,
      takeDraftRestoreCounts,
    },
  };
}

/** The defaults with the given functions in their place. */
export function withHookOverrides(base: LibraryStoreHooks, overrides: LibraryStoreHookOverrides): LibraryStoreHooks {
  return {
    chapterHistory: { ...base.chapterHistory, ...overrides.chapterHistory },
    storyMemory: { ...base.storyMemory, ...overrides.storyMemory },
    ai: { ...base.ai, ...overrides.ai },
    pendingDrafts: { ...base.pendingDrafts, ...overrides.pendingDrafts },
  };
}

let installed = defaultLibraryStoreHooks();

/** A feature puts its functions in place; the store reads them each time it calls one. */
export function installLibraryStoreHooks(overrides: LibraryStoreHookOverrides): void {
  installed = withHookOverrides(installed, overrides);
}

export function libraryStoreHooks(): LibraryStoreHooks {
  return installed;
}
