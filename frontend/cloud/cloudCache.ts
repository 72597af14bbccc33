// The per-user cloud cache: the signed-in writer's library on this device, in the web view's IndexedDB
// (its local storage refuses about 10 MB per origin, less than a long novel; since a cache step that
// fails sends no request, no save would then reach the cloud). The library is kept as records (see
// cacheLayout): the page holds it in memory, every step is a synchronous read-change in memory, and
// `flush` stores the records the steps changed in one transaction. The records of a user sit under the
// user's cache key; an older build's single document under that key is moved into records once.
import { openDB, type IDBPDatabase } from 'idb';
import { isStoredObject } from '../model/normalize';
import { SerialQueue } from '../model/async';
import { emptyLibraryState, normalizeLibraryState } from '../storage/libraryDocument';
import type { LibraryDocumentAccess } from '../storage/localStorageRepository';
import type { LibraryState } from '../storage/repository';
import { assembleLibrary, diffLibrary, emptyLayout, type CacheLayout, type RecordWrite, type StoredLibrary } from './cacheLayout';

export const CLOUD_CACHE_DATABASE = 'tamsel-cloud-cache';
/** An older build's store: one JSON document per cache key. */
const DOCUMENTS = 'documents';
/** The head of a user's library under [key], each list element under [key, list, slot]. */
const RECORDS = 'records';

/**
 * A chapter text the device holds that the cloud lacks (its save did not reach the service), with
 * the cloud's `updatedAt` it was typed over. Kept beside the copy, so that the cloud's library
 * replacing the copy at the next start cannot take it: the start puts it back and sends it again.
 */
export interface UnsentChapterCopy {
  chapterId: string;
  novelId: string;
  content: string;
  baseUpdatedAt: string;
  stagedAt: string;
  /** The cloud's chapter changed elsewhere meanwhile: kept, never put back by itself. */
  conflicted?: true;
}

export interface CloudCache extends LibraryDocumentAccess {
  /** Whether this device holds a copy of the user's library. */
  exists(): boolean;
  /** Replaces the copy by the state, normalised. */
  write(state: LibraryState): void;
  /** Resolves once every change made so far is stored; rejects when storing failed. */
  flush(): Promise<void>;
  /** The chapter texts the cloud lacks, by chapter id. */
  unsentCopies(): ReadonlyMap<string, UnsentChapterCopy>;
  /** Notes (or replaces) the text the cloud lacks; stored with the next flush. */
  noteUnsent(copy: UnsentChapterCopy): void;
  /** The chapter's note goes when it holds exactly `content` (the cloud took it, or holds it); any note without. */
  noteSent(chapterId: string, content?: string): void;
}

/** Where a user's unsent copies are kept: beside an older build's documents, under a key of their own. */
const unsentKey = (key: string) => `${key}\u0000unsent`;

function unsentCopiesOf(value: unknown): Map<string, UnsentChapterCopy> {
  const copies = new Map<string, UnsentChapterCopy>();
  if (!Array.isArray(value)) return copies;
  for (const entry of value) {
    if (!isStoredObject(entry)) continue;
    const { chapterId, novelId, content, baseUpdatedAt, stagedAt } = entry;
    if (typeof chapterId !== 'string' || typeof novelId !== 'string' || typeof content !== 'string') continue;
    if (typeof baseUpdatedAt !== 'string' || typeof stagedAt !== 'string' || chapterId === '') continue;
    copies.set(chapterId, { chapterId, novelId, content, baseUpdatedAt, stagedAt, ...(entry.conflicted === true ? { conflicted: true } : {}) });
  }
  return copies;
}

let database: Promise<IDBPDatabase> | null = null;

function openCacheDatabase(): Promise<IDBPDatabase> {
  database ??= openDB(CLOUD_CACHE_DATABASE, 2, {
    upgrade(db, oldVersion) {
      if (oldVersion < 1) db.createObjectStore(DOCUMENTS);
      if (oldVersion < 2) db.createObjectStore(RECORDS);
    },
  }).catch((error: unknown) => {
    database = null;
    throw error;
  });
  return database;
}

/** Every record of one user: the head [key] and the elements [key, list, slot] (arrays sort after texts). */
const userRange = (key: string) => IDBKeyRange.bound([key], [key, []]);

type PendingWrite = { store: typeof DOCUMENTS | typeof RECORDS; key: IDBValidKey } & ({ value: unknown } | { remove: true });

/** The pending write of a record, and the name that a later write of the same record replaces it under. */
function pendingOf(key: string, write: RecordWrite): [string, PendingWrite] {
  const change = 'remove' in write ? { remove: true as const } : { value: write.value };
  if (write.list === undefined) return ['head', { store: RECORDS, key: [key], ...change }];
  return [`${write.list}\u0000${write.slot}`, { store: RECORDS, key: [key, write.list, write.slot!], ...change }];
}

/** Reads the user's library: its records, or an older build's document (answered to be moved into records). */
async function readStored(
  db: IDBPDatabase,
  key: string,
): Promise<{ library: StoredLibrary | null; layout: CacheLayout; olderDocument: boolean; unsent: Map<string, UnsentChapterCopy> }> {
  const transaction = db.transaction([RECORDS, DOCUMENTS], 'readonly');
  const records = transaction.objectStore(RECORDS);
  const [keys, values, document, unsentValue] = await Promise.all([
    records.getAllKeys(userRange(key)),
    records.getAll(userRange(key)),
    transaction.objectStore(DOCUMENTS).get(key),
    transaction.objectStore(DOCUMENTS).get(unsentKey(key)),
  ]);
  const unsent = unsentCopiesOf(unsentValue);
  let head: unknown;
  const byList = new Map<string, Map<number, unknown>>();
  keys.forEach((recordKey, index) => {
    const [, list, slot] = recordKey as [string, string?, number?];
    if (list === undefined) head = values[index];
    else if (typeof slot === 'number') {
      if (!byList.has(list)) byList.set(list, new Map());
      byList.get(list)!.set(slot, values[index]);
    }
  });
  if (head !== undefined) return { ...assembleLibrary(head, byList), olderDocument: false, unsent };
  if (typeof document === 'string') {
    try {
      const parsed: unknown = JSON.parse(document);
      if (isStoredObject(parsed)) return { library: parsed, layout: emptyLayout(), olderDocument: true, unsent };
    } catch {
      // A document that is not JSON stays where it is, untouched; the cache starts without a copy.
    }
  }
  return { library: null, layout: emptyLayout(), olderDocument: false, unsent };
}

/** Opens the user's cache under the key: what it holds is read into memory once. */
export async function openCloudCache(key: string): Promise<CloudCache> {
  const db = await openCacheDatabase();
  const found = await readStored(db, key);
  let stored = found.library;
  let layout = found.layout;
  let pending = new Map<string, PendingWrite>();
  const unsent = found.unsent;

  /** The notes are one record, written in the flush that writes the chapters they belong to. */
  function storeUnsent(): void {
    pending.set('unsent', { store: DOCUMENTS, key: unsentKey(key), value: [...unsent.values()] });
  }
  // One transaction at a time, in order; a flush stores everything changed so far, so the flushes
  // queued behind it may find nothing left to do.
  const flushes = new SerialQueue();

  function store(next: StoredLibrary): void {
    const diff = diffLibrary(stored, layout, next);
    stored = next;
    layout = diff.layout;
    for (const write of diff.writes) {
      const [name, entry] = pendingOf(key, write);
      pending.set(name, entry);
    }
  }

  if (found.olderDocument && stored !== null) {
    // Moved into records by the flush below, in the transaction that removes the old document.
    const document = stored;
    stored = null;
    store(document);
    pending.set('older document', { store: DOCUMENTS, key, remove: true });
  }

  async function storePending(): Promise<void> {
    if (pending.size === 0) return;
    const batch = pending;
    pending = new Map();
    const ignore = () => undefined;
    try {
      const transaction = db.transaction([RECORDS, DOCUMENTS], 'readwrite');
      try {
        for (const entry of batch.values()) {
          const target = transaction.objectStore(entry.store);
          void ('remove' in entry ? target.delete(entry.key) : target.put(entry.value, entry.key)).catch(ignore);
        }
      } catch (error) {
        transaction.abort();
        await transaction.done.catch(ignore);
        throw error;
      }
      await transaction.done;
    } catch (error) {
      // Kept for the next flush, unless a later change to the same record replaced it meanwhile.
      for (const [name, entry] of batch) if (!pending.has(name)) pending.set(name, entry);
      throw error;
    }
  }

  if (pending.size > 0) {
    void flush().catch((error: unknown) => console.warn('云端作品缓存尚未转存，下次保存时重试。', error));
  }

  function flush(): Promise<void> {
    return flushes.enqueue(storePending);
  }

  const readState = (): LibraryState => normalizeLibraryState(stored ?? emptyLibraryState());

  return {
    exists: () => stored !== null,
    read: readState,
    update(change) {
      const state = readState();
      store((change(state) ?? state) as unknown as StoredLibrary);
    },
    write(state) {
      store(normalizeLibraryState(state) as unknown as StoredLibrary);
    },
    flush,
    unsentCopies: () => unsent,
    noteUnsent(copy) {
      unsent.set(copy.chapterId, copy);
      storeUnsent();
    },
    noteSent(chapterId, content) {
      const note = unsent.get(chapterId);
      if (!note || (content !== undefined && note.content !== content)) return;
      unsent.delete(chapterId);
      storeUnsent();
    },
  };
}

/** Removes every record of the user's cache, and an older build's document (after the account was deleted). */
export async function deleteCloudCache(key: string): Promise<void> {
  const db = await openCacheDatabase();
  const transaction = db.transaction([RECORDS, DOCUMENTS], 'readwrite');
  const documents = transaction.objectStore(DOCUMENTS);
  await Promise.all([transaction.objectStore(RECORDS).delete(userRange(key)), documents.delete(key), documents.delete(unsentKey(key)), transaction.done]);
}
