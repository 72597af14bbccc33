// Imports into the cloud library that began and did not end, noted on this device. The cloud takes a
// new work request by request, so a crash part-way leaves part of it there; the note, stored before
// the first request and removed after the last (or after the failed import was undone), lets the next
// start remove it. It is kept in the web view's IndexedDB: a transaction there is on disk once it has
// completed, while local storage reaches the disk a moment later, and a kill before that loses it.
import { openDB, type IDBPDatabase } from 'idb';

const UNFINISHED_IMPORTS_DATABASE = 'tamsel-unfinished-imports';
const NOTES = 'imports';

/** A work whose import began: its id and its name (for the writer's notice). */
export interface UnfinishedImport {
  novelId: string;
  name: string;
}

let database: Promise<IDBPDatabase> | null = null;

function openNotes(): Promise<IDBPDatabase> {
  database ??= openDB(UNFINISHED_IMPORTS_DATABASE, 1, {
    upgrade(db) {
      db.createObjectStore(NOTES);
    },
  }).catch((error: unknown) => {
    database = null;
    throw error;
  });
  return database;
}

/** Notes are kept per library (the cloud cache key of the signed-in user). */
const noteKey = (library: string, novelId: string) => [library, novelId];

/** Resolves once the note is on disk. */
export async function noteImportBegun(library: string, work: { id: string; name: string }): Promise<void> {
  const note: UnfinishedImport = { novelId: work.id, name: work.name };
  const transaction = (await openNotes()).transaction(NOTES, 'readwrite', { durability: 'strict' });
  await Promise.all([transaction.store.put(note, noteKey(library, work.id)), transaction.done]);
}

export async function noteImportEnded(library: string, novelId: string): Promise<void> {
  const transaction = (await openNotes()).transaction(NOTES, 'readwrite');
  await Promise.all([transaction.store.delete(noteKey(library, novelId)), transaction.done]);
}

/** The library's imports that began and did not end. */
export async function unfinishedImportsOf(library: string): Promise<UnfinishedImport[]> {
  const db = await openNotes();
  const notes: unknown[] = await db.getAll(NOTES, IDBKeyRange.bound([library], [library, []]));
  return notes.filter(
    (note): note is UnfinishedImport =>
      typeof (note as UnfinishedImport | null)?.novelId === 'string' && typeof (note as UnfinishedImport).name === 'string',
  );
}
