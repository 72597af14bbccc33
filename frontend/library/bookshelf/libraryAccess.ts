// The slice of the library store that the bookshelf and the directory use (a stand-in until they are wired to the store).
import { create } from 'zustand';
import type { BookshelfPreferences, Chapter, InspirationCard, LibrarySummary, Novel, ProjectType, Volume } from '../records';

export type StructureSaveStatus = 'idle' | 'saving' | 'saved' | 'conflict' | 'error';

export interface LibraryAccess {
  novels: Novel[];
  inspirationCards: InspirationCard[];
  currentNovelId: string | null;
  currentChapterId: string | null;
  chapters: Chapter[];
  volumes: Volume[];
  librarySummaries: Record<string, LibrarySummary>;
  bookshelfPreferences: BookshelfPreferences;
  structureSaveStatus: StructureSaveStatus;
  structureError: string | null;
  selectNovel(novelId: string): Promise<void>;
  addNovel(name: string, projectType?: ProjectType): Promise<void>;
  renameNovel(novelId: string, name: string): Promise<void>;
  setNovelCover(novelId: string, dataUrl: string | null): Promise<void>;
  deleteNovel(novelId: string): Promise<void>;
  deleteInspirationCard(cardId: string): Promise<void>;
  refreshLibrarySummaries(): Promise<void>;
  updateBookshelfPreferences(preferences: BookshelfPreferences): Promise<void>;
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
}

const nothing = async () => {};
export const useLibrary = create<LibraryAccess>(() => ({
  novels: [],
  inspirationCards: [],
  currentNovelId: null,
  currentChapterId: null,
  chapters: [],
  volumes: [],
  librarySummaries: {},
  bookshelfPreferences: { pinnedNovelIds: [], sortMode: 'recent' },
  structureSaveStatus: 'idle',
  structureError: null,
  selectNovel: nothing,
  addNovel: nothing,
  renameNovel: nothing,
  setNovelCover: nothing,
  deleteNovel: nothing,
  deleteInspirationCard: nothing,
  refreshLibrarySummaries: nothing,
  updateBookshelfPreferences: nothing,
  selectChapter: nothing,
  addChapter: nothing,
  renameChapter: nothing,
  deleteChapter: nothing,
  addVolume: nothing,
  renameVolume: nothing,
  deleteVolume: nothing,
  moveVolume: nothing,
  moveChapter: nothing,
  reloadCurrentNovelStructure: nothing,
}));
