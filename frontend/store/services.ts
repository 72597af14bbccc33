// The services the store calls at fixed points of its actions: where the library is stored, and the
// features that take part in a save (chapter history, story memory, the AI layer, device drafts). The
// page's composition root hands them over when it creates the store; a store given only a repository
// behaves as a page without those features.
import type { AiConfiguration, AiModelMode } from '../model/aiConfiguration';
import type { EventCard, StoryMemoryBeat } from '../model/aiRecords';
import type { Chapter } from '../model/records';
import type { NovelRepository } from '../storage/repository';

export interface ChapterHistoryService {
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

interface StoryMemoryService {
  /** When `signal` aborts, the request is abandoned and the promise rejects. */
  generateStoryMemory(chapters: readonly Chapter[], chapterId: string, signal?: AbortSignal): Promise<StoryMemory>;
  /** Called after the latest save of a chapter while the store still holds exactly the saved text. */
  scheduleStoryMemoryRefresh(chapter: Chapter, context: StoryMemoryContext): void;
}

interface AiLayerService {
  applyAiModelMode(mode: AiModelMode): void;
  applyAiConfiguration(configuration: AiConfiguration): void;
}

export interface PendingChapterDraftInput {
  /** The draft owner when absent. */
  userId?: string | null;
  novelId: string;
  chapterId: string;
  content: string;
  baseUpdatedAt: string;
  stagedAt?: string;
}

/** A chapter whose device draft replaced the text the cloud held, queued for upload by the store. */
export interface RestoredChapterDraft {
  before: Chapter;
  after: Chapter;
  stagedAt: string;
}

export interface DraftRestoreCounts {
  restored: number;
  conflicted: number;
}

/** Where the device keeps a chapter text the library has not taken yet. */
export interface DeviceCopy {
  /** The folder, shown to the writer; null where the page's own storage holds it. */
  folder: string | null;
  /** It outlasts a restart of the computer. */
  lasting: boolean;
}

/** A chapter text kept on the device by an earlier run, with the stored text it was typed over. */
export interface KeptChapterText {
  novelId: string;
  chapterId: string;
  content: string;
  baseUpdatedAt: string;
  stagedAt: string;
}

/**
 * Unsynchronised chapter text kept on the device: the cloud edition stages every unsaved text; the
 * local edition keeps only what a write of the library refused, in files of the host.
 */
export interface PendingDraftService {
  /** Answers whether the draft was stored. */
  stagePendingChapterDraft(draft: PendingChapterDraftInput): boolean;
  hasPendingChapterDraft(chapterId: string): boolean;
  /** The drafts the last library read put in place of the stored text; each is handed over once. */
  takeRestoredChapterDrafts(): RestoredChapterDraft[];
  takeDraftRestoreCounts(): DraftRestoreCounts | null;
  /** The chapter's write failed: answers where the device holds this text of it, or null when nowhere. */
  keepUnwrittenChapter(chapter: Chapter): Promise<DeviceCopy | null>;
  /** The chapter's text reached the library: what the device kept of exactly that text may go. */
  chapterWritten(chapterId: string, content: string): void;
  /** Texts an earlier run kept that the library read does not apply by itself (the local edition's). */
  keptChapterTexts(): Promise<KeptChapterText[]>;
  /**
   * Tells `listener` whenever a request asked for at `startedAt` reached the storage the drafts wait
   * for, besides the library's own writes (the cloud edition: any answer of the service).
   */
  watchStorage(listener: (startedAt: number) => void): void;
}

export interface LibraryStoreServices {
  /** The page's repository: every call answers the same one until the signed-in user changes. */
  repository: () => Promise<NovelRepository>;
  chapterHistory: ChapterHistoryService;
  storyMemory: StoryMemoryService;
  ai: AiLayerService;
  pendingDrafts: PendingDraftService;
}

/** The store's services apart from its repository, each in whole or in part. */
export type LibraryStoreFeatureOverrides = {
  [Group in Exclude<keyof LibraryStoreServices, 'repository'>]?: Partial<LibraryStoreServices[Group]>;
};

export type LibraryStoreServiceOverrides = LibraryStoreFeatureOverrides & Pick<LibraryStoreServices, 'repository'>;

const noPendingDrafts: PendingDraftService = {
  stagePendingChapterDraft: () => false,
  hasPendingChapterDraft: () => false,
  takeRestoredChapterDrafts: () => [],
  takeDraftRestoreCounts: () => null,
  keepUnwrittenChapter: async () => null,
  chapterWritten: () => undefined,
  keptChapterTexts: async () => [],
  watchStorage: () => undefined,
};

/** A page without chapter history, story memory, AI or device drafts. */
function featurelessServices(): Omit<LibraryStoreServices, 'repository'> {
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
    pendingDrafts: noPendingDrafts,
  };
}

/** The repository with the given services, or parts of them, and the featureless page's for the rest. */
export function storeServicesWith(overrides: LibraryStoreServiceOverrides): LibraryStoreServices {
  const base = featurelessServices();
  return {
    repository: overrides.repository,
    chapterHistory: { ...base.chapterHistory, ...overrides.chapterHistory },
    storyMemory: { ...base.storyMemory, ...overrides.storyMemory },
    ai: { ...base.ai, ...overrides.ai },
    pendingDrafts: { ...base.pendingDrafts, ...overrides.pendingDrafts },
  };
}
