// Chapter history in the web view's IndexedDB: one record per entry, found by work and by chapter, so a
// long novel's history is never one document read and written whole.
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
import { HistoryRoomError, isQuotaError } from './historyBackend';
import { placedLast, pruneHistory, readHistoryList, type ChapterHistoryEntry } from './historyEntries';
import { historyText } from './historyTexts';

const HISTORY_DATABASE_NAME = 'tamsel-chapter-history';
const MOVED_IN = 'movedFromDocument';

interface HistorySchema extends DBSchema {
  entries: { key: string; value: ChapterHistoryEntry; indexes: { novelId: string; chapterId: string } };
  meta: { key: string; value: boolean };
}

export interface HistoryDatabase {
  /** True once the device document's entries were moved in. */
  hasMovedIn(): Promise<boolean>;
  /** Stores the entries and the moved mark in one transaction: both or neither. */
  moveIn(entries: readonly ChapterHistoryEntry[]): Promise<void>;
  list(novelId: string, nowMs: number): Promise<ChapterHistoryEntry[]>;
  store(entry: ChapterHistoryEntry, nowMs: number): Promise<ChapterHistoryEntry>;
  remove(entryId: string): Promise<void>;
}

async function roomChecked<T>(work: () => Promise<T>): Promise<T> {
  try {
    return await work();
  } catch (error) {
    if (isQuotaError(error)) throw new HistoryRoomError(historyText.noRoom());
    throw error;
  }
}

function historyDatabase(db: IDBPDatabase<HistorySchema>): HistoryDatabase {
  return {
    async hasMovedIn() {
      return (await db.get('meta', MOVED_IN)) === true;
    },

    moveIn(entries) {
      return roomChecked(async () => {
        const tx = db.transaction(['entries', 'meta'], 'readwrite');
        for (const entry of entries) void tx.objectStore('entries').put(entry);
        void tx.objectStore('meta').put(true, MOVED_IN);
        await tx.done;
      });
    },

    async list(novelId, nowMs) {
      return pruneHistory(readHistoryList(await db.getAllFromIndex('entries', 'novelId', novelId)), nowMs);
    },

    store(entry, nowMs) {
      return roomChecked(async () => {
        // Reading the entry's limit group, placing the entry after it and pruning it happen in the same
        // transaction as the write, so two snapshots taken together each see the other.
        const tx = db.transaction('entries', 'readwrite');
        const stored =
          entry.kind === 'deleted'
            ? (await tx.store.index('novelId').getAll(entry.novelId)).filter((other) => other.kind === 'deleted')
            : (await tx.store.index('chapterId').getAll(entry.chapterId)).filter((other) => other.kind !== 'deleted');
        const others = readHistoryList(stored).filter((other) => other.id !== entry.id);
        const placed = placedLast(entry, others);
        void tx.store.put(placed);
        const kept = new Set(pruneHistory([placed, ...others], nowMs).map((other) => other.id));
        for (const other of others) if (!kept.has(other.id)) void tx.store.delete(other.id);
        if (!kept.has(placed.id)) void tx.store.delete(placed.id);
        await tx.done;
        return placed;
      });
    },

    async remove(entryId) {
      await db.delete('entries', entryId);
    },
  };
}

/** The history database, or null where the web view offers no IndexedDB. */
export async function openHistoryDatabase(): Promise<HistoryDatabase | null> {
  if (typeof indexedDB === 'undefined') return null;
  try {
    const db = await openDB<HistorySchema>(HISTORY_DATABASE_NAME, 1, {
      upgrade(database) {
        const entries = database.createObjectStore('entries', { keyPath: 'id' });
        entries.createIndex('novelId', 'novelId');
        entries.createIndex('chapterId', 'chapterId');
        database.createObjectStore('meta');
      },
    });
    return historyDatabase(db);
  } catch {
    return null;
  }
}
