// The page's one chapter history, kept on this device in local mode, and its place in the library store.
import { isCloudMode } from '../../config/build';
import { deviceStorage } from '../../storage/deviceStorage';
import { installLibraryStoreHooks } from '../store';
import { createChapterHistory } from './chapterHistory';
import type { HistoryBackend } from './historyBackend';
import { openHistoryDatabase } from './historyDatabase';
import { deviceHistoryBackend } from './deviceHistory';
import { historyText } from './historyTexts';

/** Cloud mode keeps history in the cloud service, which this build does not reach yet. */
const cloudPending: HistoryBackend = {
  list: async () => {
    throw new Error(historyText.cloudUnavailable());
  },
  store: async () => {
    throw new Error(historyText.cloudUnavailable());
  },
  remove: async () => {
    throw new Error(historyText.cloudUnavailable());
  },
};

const backend = isCloudMode ? cloudPending : deviceHistoryBackend({ storage: deviceStorage, openDatabase: openHistoryDatabase });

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
