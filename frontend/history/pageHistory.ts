// The page's chapter history over the backend the build keeps it in (this device in the local edition,
// the cloud service in the cloud edition), and its place in the library store.
import { deviceStorage } from '../storage/deviceStorage';
import type { ChapterHistoryService } from '../store';
import { createChapterHistory, type ChapterHistory } from './chapterHistory';
import type { HistoryBackend } from './historyBackend';
import { openHistoryDatabase } from './historyDatabase';
import { deviceHistoryBackend } from './deviceHistory';

/** The local edition's history backend: the page's storage and its history database. */
export function deviceHistory(): HistoryBackend {
  return deviceHistoryBackend({ storage: deviceStorage, openDatabase: openHistoryDatabase });
}

export function createPageHistory(backend: HistoryBackend): ChapterHistory {
  return createChapterHistory({ backend: () => backend });
}

/** The history's snapshots where the store's save, delete and restore paths call them. */
export function historyStoreService(history: ChapterHistory): ChapterHistoryService {
  return {
    isEnabled: history.isEnabled,
    saveAutomaticSnapshot: history.saveAutomaticSnapshot,
    saveDeletedChapterSnapshot: history.saveDeletedChapterSnapshot,
    saveBeforeRestoreSnapshot: history.saveBeforeRestoreSnapshot,
    deleteChapterHistory: history.deleteChapterHistory,
  };
}
