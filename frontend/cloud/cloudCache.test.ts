import 'fake-indexeddb/auto';
import { openDB } from 'idb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Chapter, Volume } from '../model/records';
import { emptyLibraryState, normalizeLibraryState } from '../storage/libraryDocument';
import type { LibraryState } from '../storage/repository';
import { cloudCacheKey, replaceRepositoryUser } from '../storage/repositoryUser';
import { clearCloudCache } from './cloudRepositorySelection';
import { installCloudHost, removeCloudHost, servicePath, type CloudHostReply } from '../testing/cloudHost';
import { testChapter, testNovel } from '../testing/testRecords';
import { CLOUD_CACHE_DATABASE, deleteCloudCache, openCloudCache } from './cloudCache';
import { CloudRepository } from './cloudRepository';
import { setPendingDraftUser } from './pendingDrafts';

const chapters = (novelId: string, count: number): Chapter[] =>
  Array.from({ length: count }, (_, index) => testChapter(`${novelId}-c${index}`, `第${index + 1}章`, `${novelId}-v`, index, `<p>${novelId} ${index}</p>`, novelId));
const volume = (novelId: string): Volume => ({ id: `${novelId}-v`, novelId, title: '卷一', position: 0 }) as Volume;

function makeLibrary(): LibraryState {
  return normalizeLibraryState({
    ...emptyLibraryState(),
    novels: [testNovel('novel-a', '长夜'), testNovel('novel-b', '短昼')],
    chapters: [...chapters('novel-a', 3), ...chapters('novel-b', 2)],
    volumes: [volume('novel-a'), volume('novel-b')],
    creativeData: [{ novelId: 'novel-a', outline: '大纲' }, { novelId: 'novel-b', outline: '' }],
    inspirationCards: [{ id: 'card-1', title: '灵感', content: '海', tags: [], createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' }],
    writingRecords: [{ id: 'writing-2026-01-01', date: '2026-01-01', words: 5, minutes: 0, updatedAt: 'x' }],
    structureRevisions: { 'novel-a': 3 },
    currentNovelId: 'novel-a',
    currentChapterIds: { 'novel-a': 'novel-a-c1' },
    proofreadingTermsByNovel: { 'novel-a': ['甲'] },
  } as unknown as LibraryState);
}

const fixture = makeLibrary();
/** A fresh copy of the same library each time, as each answer of the service is. */
const library = (): LibraryState => structuredClone(fixture);

let userCounter = 0;
let key = '';
beforeEach(() => {
  userCounter += 1;
  key = cloudCacheKey(`writer ${userCounter}`);
});
afterEach(() => vi.restoreAllMocks());

/** The copy as the next page finds it. */
async function reopened(cacheKey = key): Promise<LibraryState | null> {
  const copy = await openCloudCache(cacheKey);
  return copy.exists() ? copy.read() : null;
}

async function storedKeys(): Promise<IDBValidKey[]> {
  const db = await openDB(CLOUD_CACHE_DATABASE);
  try {
    return await db.getAllKeys('records');
  } finally {
    db.close();
  }
}

// First in the file: it finds the database as an older build left it (one document per key, version 1).
describe('a copy written by an older build', () => {
  it('is read once, stored as records and its document removed', async () => {
    const text = JSON.stringify({ ...library(), novels: [{ ...testNovel('novel-a', '长夜'), projectType: 'other' }] });
    const older = await openDB(CLOUD_CACHE_DATABASE, 1, { upgrade: (db) => void db.createObjectStore('documents') });
    await older.put('documents', text, key);
    await older.put('documents', '{not json', `${key}-damaged`);
    older.close();

    const copy = await openCloudCache(key);
    expect(copy.read()).toEqual(normalizeLibraryState(JSON.parse(text)));
    await copy.flush();
    const db = await openDB(CLOUD_CACHE_DATABASE);
    expect(await db.get('documents', key)).toBeUndefined();
    // A document that is not JSON is left where it was; the cache starts without a copy.
    expect(await db.get('documents', `${key}-damaged`)).toBe('{not json');
    db.close();
    expect(await reopened()).toEqual(normalizeLibraryState(JSON.parse(text)));
    expect(await reopened(`${key}-damaged`)).toBeNull();
  });
});

describe('the records of a copy', () => {
  type Step = [string, (state: LibraryState) => LibraryState, (state: LibraryState) => unknown, unknown];
  const ids = (state: LibraryState) => state.chapters.map((chapter) => chapter.id);
  const steps: Step[] = [
    ['a replaced chapter keeps its place', (s) => ({ ...s, chapters: s.chapters.map((c) => (c.id === 'novel-a-c1' ? { ...c, content: '<p>新</p>' } : c)) }),
      (s) => s.chapters.map((c) => [c.id, c.content.includes('新')]).filter(([, changed]) => changed), [['novel-a-c1', true]]],
    ['an added chapter goes last', (s) => ({ ...s, chapters: [...s.chapters, testChapter('novel-a-c9', '新章', null, 9)] }),
      (s) => ids(s).slice(-2), ['novel-b-c1', 'novel-a-c9']],
    ['a removed chapter is gone', (s) => ({ ...s, chapters: s.chapters.filter((c) => c.id !== 'novel-a-c0') }),
      ids, ['novel-a-c1', 'novel-a-c2', 'novel-b-c0', 'novel-b-c1']],
    ['a novel whose chapters move to the end keeps that order', (s) => ({ ...s, chapters: [...s.chapters.filter((c) => c.novelId !== 'novel-a'), ...s.chapters.filter((c) => c.novelId === 'novel-a')] }),
      ids, ['novel-b-c0', 'novel-b-c1', 'novel-a-c0', 'novel-a-c1', 'novel-a-c2']],
    ['creative data replaced goes last', (s) => ({ ...s, creativeData: [...s.creativeData.filter((d) => d.novelId !== 'novel-a'), { novelId: 'novel-a', outline: '新' } as never] }),
      (s) => s.creativeData.map((d) => [d.novelId, (d as unknown as { outline: string }).outline]), [['novel-b', ''], ['novel-a', '新']]],
    ['a list that is not a list reads as empty', (s) => ({ ...s, volumes: 'damaged' as never }), (s) => s.volumes, []],
    ['settings change', (s) => ({ ...s, currentChapterIds: { 'novel-a': 'novel-a-c2' }, dailyWordGoal: 1234 }),
      (s) => [s.currentChapterIds, s.dailyWordGoal], [{ 'novel-a': 'novel-a-c2' }, 1234]],
  ];

  it.each(steps)('%s, and the next page reads what this one holds', async (_name, change, pick, expected) => {
    const copy = await openCloudCache(key);
    expect(copy.exists()).toBe(false);
    copy.write(library());
    await copy.flush();
    copy.update(change);
    await copy.flush();
    expect(pick(copy.read())).toEqual(expected);
    expect(await reopened()).toEqual(copy.read());
  });

  it('writes only what a step changed; a copy written again as it is writes nothing', async () => {
    const copy = await openCloudCache(key);
    copy.write(library());
    await copy.flush();
    const put = vi.spyOn(IDBObjectStore.prototype, 'put');
    copy.write(JSON.parse(JSON.stringify(library())) as LibraryState);
    await copy.flush();
    expect(put).not.toHaveBeenCalled();
    copy.update((s) => ({ ...s, chapters: s.chapters.map((c) => (c.id === 'novel-b-c0' ? { ...c, content: '<p>改</p>' } : c)) }));
    await copy.flush();
    expect(put.mock.calls.map(([value]) => (value as Chapter).id)).toEqual(['novel-b-c0']);
  });

  it('a refused write fails its flush, is kept, and is stored by the next flush', async () => {
    const copy = await openCloudCache(key);
    copy.write(library());
    const refused = vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementationOnce(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    await expect(copy.flush()).rejects.toThrow('full');
    expect(await reopened()).toBeNull();
    refused.mockRestore();
    await copy.flush();
    expect(await reopened()).toEqual(library());
  });
});

describe('removing a copy', () => {
  it('takes every record of that user and none of another whose key starts alike', async () => {
    const other = `${key}%20b`;
    for (const cacheKey of [key, other]) {
      const copy = await openCloudCache(cacheKey);
      copy.write(library());
      await copy.flush();
    }
    await deleteCloudCache(key);
    expect(await reopened()).toBeNull();
    expect(await reopened(other)).toEqual(library());
    expect((await storedKeys()).some((stored) => (stored as string[])[0] === key)).toBe(false);
  });
});

describe('through the cloud repository', () => {
  const ok = (body: unknown = { ok: true }): CloudHostReply => ({ status: 200, body });
  let user = '';
  beforeEach(() => {
    user = `writer ${userCounter}`;
    replaceRepositoryUser(user);
    setPendingDraftUser(user);
    installCloudHost((call) => (servicePath(call) === '/sync/bootstrap' ? ok({ data: library() }) : ok()));
  });
  afterEach(() => {
    removeCloudHost();
    replaceRepositoryUser(null);
    setPendingDraftUser(null);
  });

  it('deleteNovel leaves nothing of the novel in the copy', async () => {
    const repository = await CloudRepository();
    await repository.load();
    await repository.deleteNovel(testNovel('novel-a', '长夜'));
    const copy = (await reopened())!;
    const ofNovel = [copy.novels, copy.chapters, copy.volumes, copy.creativeData].flat().filter((record) => JSON.stringify(record).includes('novel-a'));
    expect(ofNovel).toEqual([]);
    expect([copy.structureRevisions, copy.currentChapterIds, copy.proofreadingTermsByNovel]).toEqual([{}, {}, {}]);
    expect(copy.chapters.map((chapter) => chapter.id)).toEqual(['novel-b-c0', 'novel-b-c1']);
  });

  it('an open writes nothing it holds already; clearCloudCache removes the copy', async () => {
    await (await CloudRepository()).load();
    const put = vi.spyOn(IDBObjectStore.prototype, 'put');
    await (await CloudRepository()).load();
    expect(put).not.toHaveBeenCalled();
    await clearCloudCache();
    expect(await reopened()).toBeNull();
  });
});
