import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { createChapterRecord, createNovelRecord } from '../model/constructors';
import { chapterStructureEntries } from '../model/order';
import type { InspirationCard, Novel } from '../model/records';
import { LIBRARY_STORAGE_KEY, readLibraryDocument } from './libraryDocument';
import { cloudCacheKey } from './repositoryUser';
import { createLocalStorageRepository } from './localStorageRepository';
import { StructureConflictError, type NovelRepository } from './repository';
import { FakeStorage } from '../testing/testStorage';

let storage: FakeStorage;
let repository: NovelRepository;

beforeEach(() => {
  storage = new FakeStorage();
  repository = createLocalStorageRepository(LIBRARY_STORAGE_KEY, () => storage);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  setCurrentLanguage('zh-CN');
  vi.restoreAllMocks();
});

const stored = () => JSON.parse(storage.items.get(LIBRARY_STORAGE_KEY) ?? 'null');
const store = (document: unknown) => storage.items.set(LIBRARY_STORAGE_KEY, typeof document === 'string' ? document : JSON.stringify(document));

async function novelWithChapters(count: number): Promise<{ novel: Novel; ids: string[] }> {
  const novel = createNovelRecord('Book', []);
  await repository.saveNovel(novel);
  const ids: string[] = [];
  for (let index = 0; index < count; index += 1) {
    const chapter = { ...createChapterRecord(`c${index}`, novel.id, null, index), id: `chapter-${index}` };
    await repository.saveChapter(chapter);
    ids.push(chapter.id);
  }
  return { novel, ids };
}

describe('reading', () => {
  it.each([
    ['zh-CN', '我的小说'],
    ['en', 'My Novel'],
  ] as const)('empty storage loads the default novel (%s) and writes nothing', async (language, name) => {
    setCurrentLanguage(language);
    const library = await repository.load();
    expect(library?.novels.map((novel) => [novel.id, novel.name, novel.folderName])).toEqual([['novel-default', name, name]]);
    expect(library).toMatchObject({
      chapters: [],
      currentNovelId: 'novel-default',
      currentChapterId: null,
      dailyWordGoal: 500,
      monthlyWordGoal: 15000,
      aiModelMode: 'balanced',
    });
    await repository.loadNovel('novel-default');
    await repository.loadLibrarySummaries('zh-CN');
    expect(storage.writes).toBe(0);
  });

  it('attaches chapters of a document without novels to the default novel, dated by the first chapter', async () => {
    store({ chapters: [{ id: 'c1', novelId: 'lost', createdAt: '2023-05-05T00:00:00.000Z' }, { id: 'c2', novelId: 'x' }] });
    const library = await repository.load();
    expect(library?.novels[0]).toMatchObject({ id: 'novel-default', createdAt: '2023-05-05T00:00:00.000Z' });
    expect(library?.chapters.map((chapter) => chapter.novelId)).toEqual(['novel-default', 'novel-default']);
    expect(library?.currentChapterId).toBe('c1');
  });

  it('opens the first novel for an unknown current novel, and an old single open chapter', async () => {
    const novels = [{ id: 'a', name: 'A' }, { id: 'b', name: 'B' }];
    const chapters = [{ id: 'a1', novelId: 'a' }, { id: 'a2', novelId: 'a' }];
    store({ novels, chapters, currentNovelId: 'gone', currentChapterId: 'a2' });
    const library = await repository.load();
    expect(library?.currentNovelId).toBe('a');
    expect(library?.currentChapterId).toBe('a2');
  });

  it('reads proofreading terms unique, trimmed and at most 500', async () => {
    const terms = [' 周远 ', '周远', '', '  ', 7, ...Array.from({ length: 600 }, (_, index) => `t${index}`)];
    store({ novels: [{ id: 'a', name: 'A' }], proofreadingTermsByNovel: { a: terms, b: 'x' } });
    const library = await repository.load();
    const read = library?.proofreadingTermsByNovel.a ?? [];
    expect(read.slice(0, 3)).toEqual(['周远', '7', 't0']);
    expect(read).toHaveLength(500);
    expect(library?.proofreadingTermsByNovel.b).toEqual([]);
  });
});

describe('writing', () => {
  it('a write the storage refuses rejects and leaves the document as it was', async () => {
    await novelWithChapters(1);
    const before = storage.items.get(LIBRARY_STORAGE_KEY);
    storage.quota = (before?.length ?? 0) + LIBRARY_STORAGE_KEY.length + 10;
    const big = { ...createChapterRecord('big', 'x'), content: 'x'.repeat(1000) };
    await expect(repository.saveChapter(big)).rejects.toMatchObject({ name: 'QuotaExceededError' });
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).toBe(before);
  });

  it('replaces records in place or appends them', async () => {
    const { ids } = await novelWithChapters(2);
    await repository.saveChapter({ ...createChapterRecord('renamed', 'x'), id: ids[0] as string });
    expect(stored().chapters.map((chapter: { id: string; title: string }) => chapter.title)).toEqual(['renamed', 'c1']);
  });

  it('deleting the only novel leaves no novels; the next read shows the default novel', async () => {
    const novel = { id: 'a', name: 'A', folderName: 'A', projectType: 'novel', createdAt: '', updatedAt: '' } as Novel;
    store({
      novels: [novel],
      chapters: [{ id: 'a1', novelId: 'a' }],
      volumes: [{ id: 'v', novelId: 'a' }],
      structureRevisions: { a: 3 },
      paragraphIndentByNovel: { a: true },
      bookshelfPreferences: { pinnedNovelIds: ['a'] },
      currentNovelId: 'a',
      currentChapterId: 'a1',
    });
    await repository.deleteNovel(novel);
    expect(stored()).toMatchObject({
      novels: [],
      chapters: [],
      volumes: [],
      structureRevisions: {},
      paragraphIndentByNovel: {},
      bookshelfPreferences: { pinnedNovelIds: [] },
      currentNovelId: null,
      currentChapterId: null,
    });
    const library = await repository.load();
    expect(library?.novels.map((entry) => entry.id)).toEqual(['novel-default']);
    expect(library?.chapters).toEqual([]);
  });

  it('keeps a 1,001st inspiration card; the next read drops the oldest', async () => {
    const cards: InspirationCard[] = Array.from({ length: 1000 }, (_, index) => ({
      id: `inspiration-${index}`,
      title: 't',
      content: '',
      createdAt: new Date(Date.UTC(2024, 0, 1) + index * 1000).toISOString(),
      updatedAt: new Date(Date.UTC(2024, 0, 1) + index * 1000).toISOString(),
    }));
    store({ novels: [{ id: 'a', name: 'A' }], inspirationCards: cards });
    const newest = { ...cards[0], id: 'inspiration-new', updatedAt: '2030-01-01T00:00:00.000Z' } as InspirationCard;
    await repository.saveInspirationCard(newest);
    expect(stored().inspirationCards).toHaveLength(1001);
    const library = await repository.load();
    expect(library?.inspirationCards).toHaveLength(1000);
    expect(library?.inspirationCards[0]?.id).toBe('inspiration-new');
    expect(library?.inspirationCards.some((card) => card.id === 'inspiration-0')).toBe(false);
  });
});

describe('structure saves', () => {
  it('revision 0 becomes 1, and sending the same update again conflicts', async () => {
    const { novel } = await novelWithChapters(2);
    const payload = await repository.loadNovel(novel.id);
    const update = { novelId: novel.id, expectedRevision: 0, volumes: [], chapters: chapterStructureEntries(payload.chapters).reverse().map((entry, position) => ({ ...entry, position })) };
    await expect(repository.saveNovelStructure(update)).resolves.toMatchObject({ revision: 1 });
    expect((await repository.loadNovel(novel.id)).structureRevision).toBe(1);
    const again = repository.saveNovelStructure(update);
    await expect(again).rejects.toBeInstanceOf(StructureConflictError);
    await expect(again).rejects.toThrow('小说目录已在另一台设备更新，请刷新后重试。');
  });

  it.each([
    ['lacks a stored chapter', (ids: string[]) => ids.slice(1)],
    ['names one more', (ids: string[]) => [...ids, 'chapter-extra']],
    ['repeats a chapter instead of another', (ids: string[]) => [ids[0] as string, ids[0] as string]],
  ])('an update that %s is refused and changes nothing', async (_name, pick) => {
    const { novel, ids } = await novelWithChapters(2);
    const before = storage.items.get(LIBRARY_STORAGE_KEY);
    const update = {
      novelId: novel.id,
      expectedRevision: 0,
      volumes: [],
      chapters: pick(ids).map((id, position) => ({ id, volumeId: null, position })),
    };
    await expect(repository.saveNovelStructure(update)).rejects.toThrow('章节列表已发生变化，请刷新目录后重试。');
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).toBe(before);
  });

  it('replaces the novel’s volumes and files its chapters', async () => {
    const { novel, ids } = await novelWithChapters(2);
    const volume = { id: 'volume-1', novelId: 'wrong', title: '卷一', position: 0, createdAt: '', updatedAt: '' };
    await repository.saveNovelStructure({
      novelId: novel.id,
      expectedRevision: 0,
      volumes: [volume],
      chapters: [
        { id: ids[1] as string, volumeId: null, position: 0 },
        { id: ids[0] as string, volumeId: 'volume-1', position: 1 },
      ],
    });
    const payload = await repository.loadNovel(novel.id);
    expect(payload.volumes).toMatchObject([{ id: 'volume-1', novelId: novel.id }]);
    expect(payload.chapters.map((chapter) => [chapter.id, chapter.volumeId, chapter.position])).toEqual([
      [ids[0], 'volume-1', 1],
      [ids[1], null, 0],
    ]);
  });
});

describe('a document with one field of the wrong type', () => {
  const works = {
    novels: [{ id: 'a', name: '雪中' }],
    chapters: [{ id: 'a1', novelId: 'a', title: '第一章', content: '<p>雪</p>' }],
    currentNovelId: 'a',
  };

  it.each([
    ['inspirationCards', {}],
    ['volumes', 'bad'],
    ['writingRecords', null],
    ['creativeData', [null, 7]],
    ['currentChapterIds', []],
  ])('%s: %j reads as its default, the works are kept, and a write keeps them with no copy aside', async (field, value) => {
    store({ ...works, [field]: value });
    const library = await repository.load();
    expect(library?.novels.map((novel) => novel.name)).toEqual(['雪中']);
    expect(library?.chapters.map((chapter) => chapter.title)).toEqual(['第一章']);
    await repository.saveCurrentNovelId('a');
    expect(stored().novels).toMatchObject([{ id: 'a', name: '雪中' }]);
    expect(stored().chapters).toMatchObject([{ id: 'a1', content: '<p>雪</p>' }]);
    expect([...storage.items.keys()]).toEqual([LIBRARY_STORAGE_KEY]);
  });

  it('a cloud cache is read through the same rules', async () => {
    const key = cloudCacheKey('user-1');
    storage.items.set(key, JSON.stringify({ ...works, inspirationCards: {} }));
    expect(readLibraryDocument(key, storage).novels.map((novel) => novel.name)).toEqual(['雪中']);
  });
});

describe('a document that cannot be read', () => {
  it.each(['{"novels": [', 'not json', '"a text"', '[1,2]', '{"novels": "Book", "chapters": {}}'])(
    '%j reads as the default library and is set aside before the first write',
    async (text) => {
      store(text);
      expect((await repository.load())?.novels.map((novel) => novel.id)).toEqual(['novel-default']);
      expect(storage.items.get(LIBRARY_STORAGE_KEY)).toBe(text);
      await repository.saveCurrentNovelId('novel-default');
      const backups = [...storage.items].filter(([key]) => key.startsWith(`${LIBRARY_STORAGE_KEY}:unreadable-`));
      expect(backups.map(([, value]) => value)).toEqual([text]);
      expect(stored()).toMatchObject({ currentNovelId: 'novel-default' });
    },
  );

  it('is not replaced when it cannot be copied aside', async () => {
    const text = `{${'x'.repeat(200)}`;
    store(text);
    storage.quota = text.length + LIBRARY_STORAGE_KEY.length + 50;
    await expect(repository.saveCurrentNovelId('novel-default')).rejects.toThrow('为避免覆盖原有内容，本次修改没有保存');
    expect([...storage.items.keys()]).toEqual([LIBRARY_STORAGE_KEY]);
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).toBe(text);
  });

  it('storage that cannot be read at all refuses writes instead of overwriting', async () => {
    await novelWithChapters(1);
    const before = storage.items.get(LIBRARY_STORAGE_KEY);
    storage.failReads = true;
    expect((await repository.load())?.novels.map((novel) => novel.id)).toEqual(['novel-default']);
    await expect(repository.saveCurrentNovelId('x')).rejects.toThrow('本次修改没有保存');
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).toBe(before);
  });
});
