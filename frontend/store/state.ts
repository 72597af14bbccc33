// The library store's state and actions.
import type { AiConfiguration, AiModelMode } from '../model/aiConfiguration';
import type { NewAiHistoryEntry } from '../model/aiHistory';
import type { AiHistoryEntry, ChapterReview } from '../model/aiRecords';
import { defaultLibrarySettings, type LibrarySettings, type RepositoryKind } from '../storage/repository';
import { emptyCreativeData } from '../model/constructors';
import type { DeviceCopy } from './services';
import type {
  BookshelfPreferences,
  Chapter,
  CreativeData,
  InspirationCard,
  IsoTime,
  LegacyCharacter,
  LibrarySummary,
  Novel,
  ProjectType,
  Volume,
  WritingRecord,
} from '../model/records';

/** Chapters whose newest text the library lacks: their last write failed; each waits for a retry. */
export interface UnsentChapters {
  count: number;
  /** The device holds every one of them. */
  keptOnDevice: boolean;
  /** Where the device holds them, as last told; null when nowhere or in the page's own storage. */
  copy: DeviceCopy | null;
}

export const noUnsentChapters: UnsentChapters = { count: 0, keptOnDevice: true, copy: null };

export type SaveStatus = 'idle' | 'saving' | 'saved' | 'error';
type StructureSaveStatus = 'idle' | 'saving' | 'saved' | 'conflict' | 'error';

export interface LibraryStoreState extends LibrarySettings {
  novels: Novel[];
  /** Newest `updatedAt` first. */
  inspirationCards: InspirationCard[];
  /** The open work's chapters in reading order; each `position` is its index. */
  chapters: Chapter[];
  /** The open work's volumes in order. */
  volumes: Volume[];
  creativeData: CreativeData;
  characters: LegacyCharacter[];
  writingRecords: WritingRecord[];
  librarySummaries: Record<string, LibrarySummary>;
  storageKind: RepositoryKind;
  currentNovelId: string | null;
  currentChapterId: string | null;
  initialized: boolean;
  initializing: boolean;
  /** State of chapter-text saves; follows the latest save only. */
  saveStatus: SaveStatus;
  saveError: string | null;
  lastSavedAt: IsoTime | null;
  /** Chapters whose newest text the library lacks after a failed write, and where the device holds them. */
  unsentChapters: UnsentChapters;
  structureRevision: number;
  structureSaveStatus: StructureSaveStatus;
  structureError: string | null;
  creativeSaveStatus: SaveStatus;
  creativeError: string | null;
  memoryLoadingChapterId: string | null;
}

/** The fields of a parsed manuscript that the import reads. */
export interface ImportPreviewInput {
  name: string;
  volumes: readonly { id: string; title: string }[];
  chapters: readonly { title: string; content: string; included: boolean; volumeId: string | null }[];
}

interface InspirationCardInput {
  id?: string | null;
  title: string;
  content: string;
}

/** What the AI views hand to `appendAiHistory`. */
type AiHistoryInput = NewAiHistoryEntry;

/** A stored chapter history entry, as the history dialog hands it to a restore. */
export interface ChapterHistoryEntry {
  id: string;
  novelId: string;
  chapterId: string;
  kind: 'version' | 'deleted';
  reason: 'manual' | 'automatic' | 'before_restore' | 'chapter_deleted';
  title: string;
  content: string;
  volumeId: string | null;
  position: number;
  originalCreatedAt: string;
  contentSignature: string;
  createdAt: string;
  expiresAt: string | null;
  /**
   * The order the entry was made in among the entries of its limit group, which never runs back when
   * the clock does: the creation time in milliseconds, or one more than the group's latest entry where
   * that is later. Kept on this device only; an entry stored without one takes its creation time.
   */
  sequence: number;
}

export interface LibraryStoreActions {
  initialize(): Promise<void>;
  selectNovel(novelId: string): Promise<void>;
  addNovel(name: string, projectType?: ProjectType): Promise<void>;
  /** `onProgress` hears how many of the work's chapters are stored while they are. */
  importNovel(preview: ImportPreviewInput, onProgress?: (stored: number, total: number) => void): Promise<string>;
  renameNovel(novelId: string, name: string): Promise<void>;
  setNovelCover(novelId: string, coverImage: string | null): Promise<void>;
  deleteNovel(novelId: string): Promise<void>;
  refreshLibrarySummaries(): Promise<void>;
  updateBookshelfPreferences(preferences: BookshelfPreferences): Promise<void>;
  saveInspirationCard(card: InspirationCardInput): Promise<InspirationCard>;
  deleteInspirationCard(cardId: string): Promise<void>;
  saveChapterContent(chapterId: string, html: string): Promise<void>;
  updateCreativeData(data: CreativeData): void;
  flushCreativeData(): Promise<void>;
  updateWritingGoals(dailyWordGoal: number, monthlyWordGoal: number): Promise<void>;
  updateAiModelMode(mode: AiModelMode): Promise<void>;
  updateAiConfiguration(configuration: AiConfiguration): Promise<void>;
  addProofreadingTerm(term: string): Promise<void>;
  removeProofreadingTerm(term: string): Promise<void>;
  updateParagraphIndent(novelId: string, enabled: boolean): Promise<void>;
  saveChapterReview(chapterId: string, review: ChapterReview): Promise<void>;
  appendAiHistory(chapterId: string, entry: AiHistoryInput): Promise<AiHistoryEntry | null>;
  deleteAiHistory(chapterId: string, entryId: string): Promise<void>;
  refreshChapterMemory(chapterId: string): Promise<void>;
  /** Abandons the chapter's running story memory: the loading state ends at once, its answer is dropped. */
  cancelChapterMemory(chapterId: string): void;
  addWritingMinute(): Promise<void>;
  selectChapter(chapterId: string): Promise<void>;
  addChapter(volumeId?: string | null): Promise<void>;
  renameChapter(chapterId: string, title: string): Promise<void>;
  deleteChapter(chapterId: string): Promise<void>;
  addVolume(title: string): Promise<void>;
  renameVolume(volumeId: string, title: string): Promise<void>;
  deleteVolume(volumeId: string): Promise<void>;
  moveVolume(volumeId: string, targetIndex: number): Promise<void>;
  moveChapter(chapterId: string, targetVolumeId: string | null, targetIndex: number): Promise<void>;
  reloadCurrentNovelStructure(): Promise<void>;
  restoreChapterHistory(entry: ChapterHistoryEntry): Promise<void>;
}

export type LibraryStore = LibraryStoreState & LibraryStoreActions;

export function initialLibraryState(): LibraryStoreState {
  return {
    novels: [],
    inspirationCards: [],
    chapters: [],
    volumes: [],
    creativeData: emptyCreativeData(''),
    characters: [],
    writingRecords: [],
    ...defaultLibrarySettings(),
    librarySummaries: {},
    storageKind: 'localStorage',
    currentNovelId: null,
    currentChapterId: null,
    initialized: false,
    initializing: false,
    saveStatus: 'idle',
    saveError: null,
    lastSavedAt: null,
    unsentChapters: noUnsentChapters,
    structureRevision: 0,
    structureSaveStatus: 'idle',
    structureError: null,
    creativeSaveStatus: 'idle',
    creativeError: null,
    memoryLoadingChapterId: null,
  };
}
