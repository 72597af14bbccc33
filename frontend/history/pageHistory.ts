// The page's one chapter history (on this device in local mode, with the cloud service in cloud mode)
// and its place in the library store.
import { cloudHistoryBackend } from '../cloud/cloudHistory';
import { isCloudMode } from '../config/build';
import { deviceStorage } from '../storage/deviceStorage';
import { installLibraryStoreHooks } from '../store';
import { createChapterHistory } from './chapterHistory';
import { openHistoryDatabase } from './historyDatabase';
import { deviceHistoryBackend } from './deviceHistory';

const backend = isCloudMode ? cloudHistoryBackend : deviceHistoryBackend({ storage: deviceStorage, openDatabase: openHistoryDatabase });

export const chapterHistory = createChapterHistory({ backend: () => backend });

/** Puts the history's snapshots where the store's save, delete and restore paths call them. */
export function installChapterHistory(): void {
  installLibraryStoreHooks({
    chapterHistory: {
      isEnabled: chapterHistory.isEnabled,
      saveAutomaticSnapshot: chapterHistory.saveAutomaticSnapshot,
      saveDeletedChapterSnapshot: chapterHistory.saveDeletedChapterSnapshot,
      saveBeforeRestoreSnapshot: chapterHistory.saveBeforeRestoreSnapshot,
      deleteChapterHistory: chapterHistory.deleteChapterHistory,
    },
  });
}
