// Where the per-user cloud cache document lives: in the web view's IndexedDB, not its local storage.
// The app's web view refuses local storage beyond about 10 MB per origin (some 5 million characters),
// less than a long novel with its markup; there a cache step could never succeed, and since a cache
// step that fails sends no request, no save would reach the cloud. The document keeps the form of the
// local-storage library; the page works on it in memory (every step a synchronous read-change-write)
// and `flush` resolves once what memory holds is stored.
import { openDB, type IDBPDatabase } from 'idb';
import type { KeyValueStorage } from '../storage/deviceStorage';

export const CLOUD_CACHE_DATABASE = 'tamsel-cloud-cache';
const STORE = 'documents';

export interface CloudCacheStorage extends KeyValueStorage {
  /** Resolves once the document as memory holds it now is stored; rejects when storing failed. */
  flush(): Promise<void>;
}

let database: Promise<IDBPDatabase> | null = null;

function openCacheDatabase(): Promise<IDBPDatabase> {
  database ??= openDB(CLOUD_CACHE_DATABASE, 1, {
    upgrade(db) {
      db.createObjectStore(STORE);
    },
  }).catch((error: unknown) => {
    database = null;
    throw error;
  });
  return database;
}

/** Reads the cache document under the key into memory; the answer serves that one key. */
export async function openCloudCache(key: string): Promise<CloudCacheStorage> {
  const db = await openCacheDatabase();
  const stored: unknown = await db.get(STORE, key);
  let text: string | null = typeof stored === 'string' ? stored : null;
  let version = 0;
  let storedVersion = 0;
  let chain: Promise<void> = Promise.resolve();

  async function storeLatest(): Promise<void> {
    if (storedVersion === version) return;
    const writing = version;
    const value = text;
    if (value === null) await db.delete(STORE, key);
    else await db.put(STORE, value, key);
    storedVersion = Math.max(storedVersion, writing);
  }

  const change = (next: string | null) => {
    text = next;
    version += 1;
  };

  return {
    getItem: (name) => (name === key ? text : null),
    setItem: (name, value) => {
      if (name === key) change(value);
    },
    removeItem: (name) => {
      if (name === key) change(null);
    },
    flush() {
      // One write at a time; a write stores the latest text, so the writes queued behind it find nothing to do.
      const link = chain.catch(() => undefined).then(storeLatest);
      chain = link;
      return link;
    },
  };
}

/** Removes the stored cache document (after the account was deleted). */
export async function deleteCloudCache(key: string): Promise<void> {
  const db = await openCacheDatabase();
  await db.delete(STORE, key);
}
