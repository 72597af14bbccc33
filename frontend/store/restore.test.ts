import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTestRepository, type TestRepository } from '../testing/testRepository';
import { chapter, createTestStore, novel, orderOf, seedLibrary, volume, type TestStore } from '../testing/testStore';
import type { ChapterHistoryEntry } from './state';

let repo: TestRepository;
let test: TestStore;
const work = novel('novel-a');
const state = () => test.state();
const beforeRestore: string[] = [];
const deletedEntries: string[] = [];
/** Runs while a before-restore snapshot is being stored. */
let whileKeeping: () => void;

function entry(overrides: Partial<ChapterHistoryEntry>): ChapterHistoryEntry {
  return {
    id: 'history-1',
    novelId: work.id,
    chapterId: 'A',
    kind: 'version',
    reason: 'manual',
    title: '旧题',
    content: '<p>旧文</p>',
    volumeId: null,
    position: 0,
    originalCreatedAt: '2024-01-01T00:00:00.000Z',
    contentSignature: '',
    createdAt: '2024-02-01T00:00:00.000Z',
    expiresAt: null,
    sequence: Date.parse('2024-02-01T00:00:00.000Z'),
    ...overrides,
  };
}

beforeEach(async () => {
  vi.useFakeTimers();
  beforeRestore.length = 0;
  deletedEntries.length = 0;
  whileKeeping = () => undefined;
  repo = createTestRepository();
  const reviewed = {
    ...chapter('A', work.id, 0, null, '<p>新文</p>'),
    review: { totalScore: 80, oneLine: '好' },
    reviewedAt: '2024-03-01T00:00:00.000Z',
    analysisSignature: '2-abc',
    outline: [{ title: '起', detail: '开端' }],
  };
  seedLibrary(repo.storage, {
    novels: [work],
    volumes: [volume('V', work.id, 0)],
    chapters: [reviewed, chapter('B', work.id, 1), chapter('C', work.id, 2, 'V')],
    currentNovelId: work.id,
  });
  test = createTestStore(repo, {
    chapterHistory: {
      isEnabled: () => true,
      saveBeforeRestoreSnapshot: async (current) => {
        whileKeeping();
        beforeRestore.push(current.content);
      },
      deleteChapterHistory: async (id) => {
        deletedEntries.push(id);
      },
    },
  });
  await state().initialize();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('restoreChapterHistory', () => {
  it('a version replaces the text after keeping the current one, and resets the AI results of the old text', async () => {
    await state().selectChapter('B');
    await state().restoreChapterHistory(entry({}));
    const restored = state().chapters.find((candidate) => candidate.id === 'A');
    expect(beforeRestore).toEqual(['<p>新文</p>']);
    expect(restored).toMatchObject({
      title: '旧题',
      content: '<p>旧文</p>',
      summary: '旧文',
      analysisSignature: '',
      analysisUpdatedAt: null,
      review: null,
      reviewedAt: null,
      outline: [{ title: '起', detail: '开端' }],
    });
    expect(state()).toMatchObject({ currentChapterId: 'A', saveStatus: 'saved' });
    expect(repo.stored().chapters.find((candidate) => candidate.id === 'A')?.content).toBe('<p>旧文</p>');
    expect(repo.callsOf('saveWritingRecord')).toHaveLength(0);
  });

  it('a text saved while the current one is being kept is kept as a version of its own before the restore', async () => {
    let saved: Promise<void> | undefined;
    whileKeeping = () => {
      saved ??= state().saveChapterContent('A', '<p>新文，又写了一句</p>');
    };
    await state().restoreChapterHistory(entry({}));
    await saved;
    expect(beforeRestore).toEqual(['<p>新文</p>', '<p>新文，又写了一句</p>']);
    expect(repo.stored().chapters.find((candidate) => candidate.id === 'A')?.content).toBe('<p>旧文</p>');
  });

  it('a deleted chapter comes back at its place in its volume, and its entry leaves the history', async () => {
    await state().restoreChapterHistory(
      entry({ id: 'history-d', chapterId: 'Z', kind: 'deleted', reason: 'chapter_deleted', volumeId: 'V', position: 0 }),
    );
    expect(orderOf(state().chapters)).toEqual([
      ['A', null, 0],
      ['B', null, 1],
      ['Z', 'V', 2],
      ['C', 'V', 3],
    ]);
    expect(state()).toMatchObject({ currentChapterId: 'Z', structureSaveStatus: 'saved' });
    expect(deletedEntries).toEqual(['history-d']);
    expect(state().librarySummaries[work.id]?.chapterCount).toBe(4);
    expect(repo.stored().chapters.find((candidate) => candidate.id === 'Z')?.createdAt).toBe('2024-01-01T00:00:00.000Z');
  });

  it('a deleted chapter whose id is taken gets a new id; a lost volume files it unfiled', async () => {
    await state().restoreChapterHistory(entry({ kind: 'deleted', chapterId: 'B', volumeId: 'gone', position: 99 }));
    const restoredId = state().currentChapterId;
    expect(restoredId).toMatch(/^chapter-/);
    expect(orderOf(state().chapters).map((row) => row[0])).toEqual(['A', 'B', restoredId, 'C']);
  });

  it('refuses an entry of another work', async () => {
    await expect(state().restoreChapterHistory(entry({ novelId: 'novel-other' }))).rejects.toThrow(
      '请先打开这个版本所属的作品。',
    );
  });
});

describe('restoreChapterHistory after a failure part-way', () => {
  const deletedEntry = () =>
    entry({ id: 'history-z', chapterId: 'Z', kind: 'deleted', reason: 'chapter_deleted', content: '<p>归来</p>', position: 1 });

  it('says the chapter is back, and a retry finishes without a second copy', async () => {
    repo.failOn('saveNovelStructure', () => new Error('磁盘忙'));
    await expect(state().restoreChapterHistory(deletedEntry())).rejects.toThrow('章节已经恢复并打开，但后续步骤没有完成：磁盘忙。');
    expect(repo.stored().chapters.filter((stored) => stored.content === '<p>归来</p>')).toHaveLength(1);
    expect(state().currentChapterId).toBe('Z');
    expect(deletedEntries).toEqual([]);

    repo.succeed('saveNovelStructure');
    await state().restoreChapterHistory(deletedEntry());
    expect(state().chapters.filter((chapter) => chapter.content === '<p>归来</p>').map((chapter) => chapter.id)).toEqual(['Z']);
    expect(repo.stored().chapters.filter((stored) => stored.content === '<p>归来</p>')).toHaveLength(1);
    expect(deletedEntries).toEqual(['history-z']);
    expect(state()).toMatchObject({ currentChapterId: 'Z', structureSaveStatus: 'saved' });
  });

  it('a failure before the chapter is written leaves everything as it was', async () => {
    repo.failOn('saveChapter', () => new Error('只读'));
    await expect(state().restoreChapterHistory(deletedEntry())).rejects.toThrow('只读');
    expect(state().chapters.map((chapter) => chapter.id)).toEqual(['A', 'B', 'C']);
  });
});
