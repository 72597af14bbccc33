// The library store: the page's one store, how it is created, and what it is created with.
export {
  flushEditorSave,
  openPageStore,
  pageRepository,
  stagePendingDraft,
  startLibraryLoad,
  unsavedText,
  useLibraryStore,
  whenAllWritten,
} from './pageStore';
export { createLibraryStore } from './createLibraryStore';
export { FLUSH_SAVE_EVENT, type FlushSaveDetail } from './flushEvent';
// What storage tells the writer, where the library lies and when the desk is shown reach the views
// through the store's module, as everything else does.
export { listenToStorageNotices } from '../storage/storageNotices';
export { listenToReplacedLibrary, type ReplacedLibrary } from '../storage/replacedLibrary';
export {
  getStorageLocation,
  isInsideFolder,
  MOVED_DATABASE_SUFFIX,
  novelsFolderOf,
  pickStorageFolder,
  relocateDatabase,
  reloadPage,
  type StorageLocation,
} from '../storage/databaseLocation';
export { deskShown } from '../storage/deskShown';
export {
  type ChapterHistoryService,
  type DraftRestoreCounts,
  type LibraryStoreServices,
  type PendingChapterDraftInput,
  type PendingDraftService,
  type RestoredChapterDraft,
  type StoryMemory,
  type StoryMemoryContext,
} from './services';
export { getMonthWords, getTodayRecord, writingDay } from './writingRecords';
export { noUnsentChapters } from './state';
export type {
  ImportPreviewInput,
  LibraryStore,
  LibraryStoreState,
  SaveStatus,
  UnsentChapters,
} from './state';
