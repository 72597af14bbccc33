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
export { createLibraryStore, type LibraryStoreInstance, type LibraryStoreOptions } from './createLibraryStore';
export { FLUSH_SAVE_EVENT, type FlushSaveDetail } from './flushEvent';
export { PENDING_DRAFT_NOTICE_EVENT } from './initialize';
// What storage tells the writer, where the library lies and when the desk is shown reach the views
// through the store's module, as everything else does.
export { listenToStorageNotices, type StorageNotice } from '../storage/storageNotices';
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
  featurelessServices,
  noPendingDrafts,
  type AiLayerService,
  type ChapterHistoryService,
  type DraftRestoreCounts,
  type LibraryStoreFeatureOverrides,
  type LibraryStoreServiceOverrides,
  type LibraryStoreServices,
  type PendingChapterDraftInput,
  type PendingDraftService,
  type RestoredChapterDraft,
  type StoryMemory,
  type StoryMemoryContext,
  type StoryMemoryService,
} from './services';
export { getMonthWords, getTodayRecord, writingDay } from './writingRecords';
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
  UnsentChapters,
} from './state';
