// The page's one library store.
import { createLibraryStore } from './createLibraryStore';

const library = createLibraryStore();

/** The store as a React hook with per-field selection: useLibraryStore((state) => state.chapters). */
export const useLibraryStore = library.useLibraryStore;

/** Hands the editor's unsaved text to the store and waits until it, and every chapter write before it, is saved. */
export const flushEditorSave = library.flushEditorSave;

/** Begins the library's load ahead of the desk's start (local mode: the library needs no signed-in user). */
export const startLibraryLoad = library.startLoading;

export { createLibraryStore, type LibraryStoreOptions } from './createLibraryStore';
export { FLUSH_SAVE_EVENT, type FlushSaveDetail } from './flushEvent';
export { PENDING_DRAFT_NOTICE_EVENT } from './initialize';
// What storage tells the writer reaches the desk through the store's module, as everything else does.
export { listenToStorageNotices, type StorageNotice } from '../storage/storageNotices';
export {
  installLibraryStoreHooks,
  type ChapterHistoryHooks,
  type LibraryStoreHooks,
  type StoryMemory,
  type StoryMemoryContext,
  type StoryMemoryHooks,
} from './hooks';
export { getMonthWords, getTodayRecord } from './writingRecords';
export type {
  AiHistoryInput,
  ChapterHistoryEntry,
  ImportPreviewInput,
  InspirationCardInput,
  LibraryStore,
  LibraryStoreActions,
  LibraryStoreState,
  SaveStatus,
  StructureSaveStatus,
} from './state';
