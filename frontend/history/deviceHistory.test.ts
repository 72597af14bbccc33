import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { beforeEach, describe, expect, it } from 'vitest';
import { FakeStorage } from '../testing/testStorage';
import { chapter } from '../testing/testStore';
import { createChapterHistory } from './chapterHistory';
import { deviceHistoryBackend, HISTORY_DOCUMENT_KEY } from './deviceHistory';
import { HistoryRoomError } from './historyBackend';
import { openHistoryDatabase } from './historyDatabase';
import { buildHistoryEntry } from './historyEntries';

const NOW = Date.parse('2024-05-01T08:00:00.000Z');
/** Local storage of the app's web view: about 5 million UTF-16 code units for every key together. */
const WEB_VIEW_QUOTA = 5_000_000;

let storage: FakeStorage;

beforeEach(() => {
  globalThis.indexedDB = new IDBFactory();
  storage = new FakeStorage(WEB_VIEW_QUOTA);
});

function backend(options: { database?: boolean; budget?: number } = {}) {
  return deviceHistoryBackend({
    storage: () => storage,
    openDatabase: options.database === false ? async () => null : openHistoryDatabase,
    documentBudget: options.budget,
  });
}

function entry(chapterId: string, minutes: number, text: string) {
  const record = { ...chapter(chapterId, 'novel-a', 0), content: `<p>${text}</p>` };
  return buildHistoryEntry(record, 'version', 'automatic', NOW + minutes * 60_000);
}

describe('history on this device', () => {
  it('stays one local-storage document while it is small', async () => {
    const device = backend();
    await device.store(entry('A', 0, '短'), NOW);
    expect(JSON.parse(storage.items.get(HISTORY_DOCUMENT_KEY) ?? '[]')).toHaveLength(1);
  });

  it('moves into IndexedDB once the document outgrows its share, keeping every entry', async () => {
    let device = backend({ budget: 2000 });
    const long = '长'.repeat(900);
    await device.store(entry('A', 0, long), NOW);
    await device.store(entry('B', 1, long), NOW);
    await device.store(entry('C', 2, long), NOW);
    expect(storage.items.has(HISTORY_DOCUMENT_KEY)).toBe(false);
    expect((await device.list('novel-a', NOW)).map((stored) => stored.chapterId)).toEqual(['C', 'B', 'A']);

    // A new page finds the entries in the database, and a document written by an older page is dropped.
    storage.items.set(HISTORY_DOCUMENT_KEY, '[]');
    device = backend({ budget: 2000 });
    await device.store(entry('D', 3, '短'), NOW);
    expect((await device.list('novel-a', NOW)).map((stored) => stored.chapterId)).toEqual(['D', 'C', 'B', 'A']);
    expect(storage.items.has(HISTORY_DOCUMENT_KEY)).toBe(false);
  });

  it('moves when local storage refuses the write, before the budget is reached', async () => {
    storage.quota = 3000;
    const device = backend();
    await device.store(entry('A', 0, '长'.repeat(2000)), NOW);
    expect((await device.list('novel-a', NOW)).map((stored) => stored.chapterId)).toEqual(['A']);
  });

  it('keeps working for the history of a 5-million-character novel', async () => {
    const device = backend();
    const chapterText = '字'.repeat(25_000);
    for (let index = 0; index < 200; index += 1) await device.store(entry(`C${index}`, index, chapterText), NOW);
    await device.store(entry('C0', 500, `${chapterText}又`), NOW);
    const listed = await device.list('novel-a', NOW);
    expect(listed).toHaveLength(201);
    expect(listed[0]?.content).toContain('又');
    expect(storage.items.has(HISTORY_DOCUMENT_KEY)).toBe(false);
  });

  it('prunes in the database as in the document, and keeps two entries stored together', async () => {
    const device = backend({ budget: 0 });
    for (let index = 0; index < 21; index += 1) await device.store({ ...entry('A', index, `v${index}`), id: `v${index}` }, NOW);
    await Promise.all([device.store(entry('B', 30, '一'), NOW), device.store(entry('C', 30, '二'), NOW)]);
    const ids = (await device.list('novel-a', NOW)).map((stored) => stored.id);
    expect(ids.filter((id) => id.startsWith('v'))).toHaveLength(20);
    expect(ids).not.toContain('v0');
    expect(ids).toHaveLength(22);
    await device.remove('v20', NOW);
    expect((await device.list('novel-a', NOW)).map((stored) => stored.id)).not.toContain('v20');
  });

  it('without IndexedDB and without room, refuses with a clear message, and so does a deletion', async () => {
    storage.quota = 100;
    const history = createChapterHistory({ backend: () => backend({ database: false }), now: () => NOW });
    const record = { ...chapter('A', 'novel-a', 0), content: `<p>${'字'.repeat(200)}</p>` };
    await expect(history.saveManualVersion(record)).rejects.toThrow(HistoryRoomError);
    await expect(history.saveManualVersion(record)).rejects.toThrow('空间已满');
    await expect(history.saveDeletedChapterSnapshot(record)).rejects.toThrow('所以没有删除它');
  });
});
