// Chapter history on this device (local mode). The entries stay one JSON document in local storage while
// it is small; local storage holds only about 5 million characters for every key of the page together,
// so once the document outgrows its share (or a write is refused) the entries move, once, into
// IndexedDB and stay there.
import type { KeyValueStorage } from '../storage/deviceStorage';
import { SerialQueue } from '../model/async';
import { HistoryRoomError, type HistoryBackend } from './historyBackend';
import type { HistoryDatabase } from './historyDatabase';
import { parseHistoryDocument, placedLast, pruneHistory, type ChapterHistoryEntry } from './historyEntries';
import { historyText } from './historyTexts';

export const HISTORY_DOCUMENT_KEY = 'tamsel-chapter-history-preview-v1';
/** The document's share of local storage, in UTF-16 code units (about 2 MB of the page's 10 MB). */
const HISTORY_DOCUMENT_BUDGET = 1_000_000;

export interface DeviceHistoryOptions {
  storage: () => KeyValueStorage | null;
  /** The IndexedDB side, or null where the web view has none. Opened at most once. */
  openDatabase: () => Promise<HistoryDatabase | null>;
  documentBudget?: number;
}

export function deviceHistoryBackend(options: DeviceHistoryOptions): HistoryBackend {
  const budget = options.documentBudget ?? HISTORY_DOCUMENT_BUDGET;
  // Read, prune and write of one operation never interleave with another's.
  const lock = new SerialQueue({ idleStart: 'now' });
  let database: Promise<HistoryDatabase | null> | undefined;
  let moved: HistoryDatabase | null | undefined;

  const openDatabase = () => (database ??= options.openDatabase().catch(() => null));

  function readDocument(): ChapterHistoryEntry[] {
    try {
      return parseHistoryDocument(options.storage()?.getItem(HISTORY_DOCUMENT_KEY) ?? null);
    } catch {
      return [];
    }
  }

  /** Writes the document when it fits its share; false when it does not or the write is refused. */
  function writeDocument(entries: readonly ChapterHistoryEntry[]): boolean {
    const storage = options.storage();
    const text = JSON.stringify(entries);
    if (!storage || text.length > budget) return false;
    try {
      storage.setItem(HISTORY_DOCUMENT_KEY, text);
      return true;
    } catch {
      return false;
    }
  }

  function dropDocument(): void {
    try {
      options.storage()?.removeItem(HISTORY_DOCUMENT_KEY);
    } catch {
      // a document left behind is read no more once the entries moved
    }
  }

  /** The database once the entries live there, else null (they are in the document). */
  async function movedDatabase(): Promise<HistoryDatabase | null> {
    if (moved !== undefined) return moved;
    const db = await openDatabase();
    moved = db && (await db.hasMovedIn()) ? db : null;
    if (moved) dropDocument();
    return moved;
  }

  /** Moves the whole list into the database; the document goes only after the move committed. */
  async function moveToDatabase(entries: readonly ChapterHistoryEntry[]): Promise<void> {
    const db = await openDatabase();
    if (!db) throw new HistoryRoomError(historyText.noRoom());
    await db.moveIn(entries);
    moved = db;
    dropDocument();
  }

  async function rewriteDocument(entries: ChapterHistoryEntry[]): Promise<void> {
    if (!writeDocument(entries)) await moveToDatabase(entries);
  }

  return {
    list: (novelId, nowMs) =>
      lock.enqueue(async () => {
        const db = await movedDatabase();
        if (db) return db.list(novelId, nowMs);
        return pruneHistory(readDocument(), nowMs).filter((entry) => entry.novelId === novelId);
      }),

    store: (entry, nowMs) =>
      lock.enqueue(async () => {
        const db = await movedDatabase();
        if (db) return db.store(entry, nowMs);
        const others = readDocument().filter((stored) => stored.id !== entry.id);
        const placed = placedLast(entry, others);
        await rewriteDocument(pruneHistory([placed, ...others], nowMs));
        return placed;
      }),

    remove: (entryId, nowMs) =>
      lock.enqueue(async () => {
        const db = await movedDatabase();
        if (db) return db.remove(entryId);
        await rewriteDocument(pruneHistory(readDocument().filter((stored) => stored.id !== entryId), nowMs));
      }),
  };
}
