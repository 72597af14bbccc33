import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeStorage } from '../testing/testStorage';
import { createTestRepository, type TestRepository } from '../testing/testRepository';
import { chapter, createTestStore, novel, type TestStore } from '../testing/testStore';
import { seedLibrary } from '../testing/testStore';
import { createChapterHistory, type ChapterHistory } from './chapterHistory';
import { deviceHistoryBackend } from './deviceHistory';

const work = novel('novel-a');
let repo: TestRepository;
let historyStorage: FakeStorage;
let history: ChapterHistory;
let test: TestStore;
const state = () => test.state();

beforeEach(async () => {
  vi.useFakeTimers();
  repo = createTestRepository();
  historyStorage = new FakeStorage();
  history = createChapterHistory({ backend: () => deviceHistoryBackend({ storage: () => historyStorage, openDatabase: async () => null }) });
  history.setChapterHistoryEnabled(true);
  seedLibrary(repo.storage, {
    novels: [work],
    chapters: [chapter('A', work.id, 0, null, '<p>第一章的正文</p>'), chapter('B', work.id, 1, null, '')],
    currentNovelId: work.id,
  });
  test = createTestStore(repo, { chapterHistory: history });
  await state().initialize();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('chapter history through the store', () => {
  it('a save keeps the text before it, a deletion archives the chapter, and restoring brings it back', async () => {
    await state().saveChapterContent('A', '<p>改过的正文</p>');
    await state().deleteChapter('A');
    const entries = await history.listChapterHistory(work.id);
    expect(entries.map((entry) => [entry.kind, entry.reason, entry.content])).toEqual([
      ['deleted', 'chapter_deleted', '<p>改过的正文</p>'],
      ['version', 'automatic', '<p>第一章的正文</p>'],
    ]);

    await state().restoreChapterHistory(entries[0]!);
    expect(state().chapters.map((restored) => [restored.id, restored.content])).toEqual([
      ['A', '<p>改过的正文</p>'],
      ['B', ''],
    ]);
    expect((await history.listChapterHistory(work.id)).map((entry) => entry.kind)).toEqual(['version']);
  });

  it('restoring over a blank chapter keeps no before-restore entry', async () => {
    const manual = await history.saveManualVersion({ ...state().chapters[1]!, content: '<p>找回的话</p>' });
    await state().restoreChapterHistory(manual);
    expect(state().chapters[1]?.content).toBe('<p>找回的话</p>');
    expect((await history.listChapterHistory(work.id)).map((entry) => entry.reason)).toEqual(['manual']);
  });

  it('a deletion refused for lack of room says so and keeps the chapter', async () => {
    historyStorage.quota = 10;
    await expect(state().deleteChapter('A')).rejects.toThrow('所以没有删除它');
    expect(state().chapters.map((kept) => kept.id)).toEqual(['A', 'B']);
    expect(repo.stored().chapters.map((kept) => kept.id).sort()).toEqual(['A', 'B']);
  });
});
