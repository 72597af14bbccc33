// AI history entries and autosaves of the same chapter, racing over the real SQLite repository:
// neither write may undo the other.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeSqlHost } from '../testing/fakeSqlHost';
import { SqliteRepository } from '../storage/sqliteRepository';
import { deskShown } from '../storage/deskShown';
import type { NovelRepository } from '../storage/repository';
import { createChapterRecord, createNovelRecord } from '../model/constructors';
import { createLibraryStore } from './createLibraryStore';

// As in the running app, whose desk is up: the mirror catch-up after a load starts at once.
deskShown();

let host: FakeSqlHost;
let repository: NovelRepository;

const isChapterWrite = (query: string) => query.startsWith('INSERT INTO chapters');
const storedRow = () =>
  host.all<{ content: string; ai_history: string }>('SELECT content, ai_history FROM chapters WHERE id = ?', 'c1')[0]!;
const storedEntries = () => (JSON.parse(storedRow().ai_history) as { content: string }[]).map((entry) => entry.content);

async function startStore() {
  await repository.saveNovel({ ...createNovelRecord('雪夜', []), id: 'n1', folderName: '雪夜' });
  await repository.saveChapter({ ...createChapterRecord('第一章', 'n1'), id: 'c1', content: '<p>起笔</p>' });
  await repository.saveCurrentNovelId('n1');
  const { useLibraryStore } = createLibraryStore({ services: { repository: async () => repository }, flushTarget: null });
  await useLibraryStore.getState().initialize();
  return useLibraryStore;
}

beforeEach(async () => {
  host = new FakeSqlHost().install();
  repository = await SqliteRepository();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  host.uninstall();
  vi.restoreAllMocks();
});

describe('AI history and autosave of one chapter in SQLite', () => {
  it('an entry added while an autosave is being written keeps the newer text, and the text keeps the entry', async () => {
    const store = await startStore();
    const held = host.holdAnswer(isChapterWrite);
    const autosave = store.getState().saveChapterContent('c1', '<p>起笔之后又写了一段</p>');
    await held.reached;
    const appended = store.getState().appendAiHistory('c1', { kind: 'plot', label: '剧情建议', content: '让雪停下来' });
    const laterAutosave = store.getState().saveChapterContent('c1', '<p>起笔之后又写了两段</p>');
    held.release();
    await Promise.all([autosave, appended, laterAutosave]);

    expect(storedRow().content).toBe('<p>起笔之后又写了两段</p>');
    expect(storedEntries()).toEqual(['让雪停下来']);
    const chapter = store.getState().chapters.find((entry) => entry.id === 'c1');
    expect([chapter?.content, chapter?.aiHistory.map((entry) => entry.content)]).toEqual(['<p>起笔之后又写了两段</p>', ['让雪停下来']]);
  });

  it('an autosave typed while an entry is being written keeps the entry', async () => {
    const store = await startStore();
    const held = host.holdAnswer(isChapterWrite);
    const appended = store.getState().appendAiHistory('c1', { kind: 'next', label: '下一章', content: '写他回家' });
    await held.reached;
    const autosave = store.getState().saveChapterContent('c1', '<p>新写的一句</p>');
    held.release();
    await Promise.all([appended, autosave]);

    expect(storedRow().content).toBe('<p>新写的一句</p>');
    expect(storedEntries()).toEqual(['写他回家']);
  });
});
