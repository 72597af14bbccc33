import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { RepositoryKind } from '../storage/repository';
import type { LibraryStoreFeatureOverrides } from './services';
import { createTestRepository, type TestRepository } from '../testing/testRepository';
import { chapter, createTestStore, novel, seedLibrary, type TestStore } from '../testing/testStore';

let repo: TestRepository;
let test: TestStore;
const work = novel('novel-a');
const other = novel('novel-b');
const state = () => test.state();
const storedContent = (id: string) => repo.stored().chapters.find((entry) => entry.id === id)?.content;

async function start(kind: RepositoryKind = 'localStorage', overrides: LibraryStoreFeatureOverrides = {}) {
  repo = createTestRepository({ kind });
  seedLibrary(repo.storage, {
    novels: [work, other],
    chapters: [chapter('A', work.id, 0), chapter('B', work.id, 1), chapter('X', other.id, 0)],
    currentNovelId: work.id,
  });
  test = createTestStore(repo, overrides);
  await state().initialize();
}

/** The next chapter writes fail until `heal` is called. */
function breakDisk(): { heal(): void } {
  let broken = true;
  repo.failOn('saveChapter', () => (broken ? new Error('磁盘已满') : undefined));
  return { heal: () => (broken = false) };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('local mode: a failed chapter save is kept and retried', () => {
  it('says the save failed and will be retried; the next flush writes the text', async () => {
    await start();
    const disk = breakDisk();
    await expect(state().saveChapterContent('A', '<p>keep me</p>')).rejects.toThrow('磁盘已满');
    expect(state()).toMatchObject({ saveStatus: 'error', saveError: '保存失败，稍后会自动重试：磁盘已满' });
    await expect(test.flushEditorSave()).rejects.toThrow('磁盘已满');
    disk.heal();
    await test.flushEditorSave();
    expect(storedContent('A')).toBe('<p>keep me</p>');
    expect(state()).toMatchObject({ saveStatus: 'saved', saveError: null });
  });

  it('the editor handing the same text again writes it again, without counting its words twice', async () => {
    await start();
    const disk = breakDisk();
    await expect(state().saveChapterContent('A', '<p>五个字而已</p>')).rejects.toThrow();
    disk.heal();
    await state().saveChapterContent('A', '<p>五个字而已</p>');
    expect(storedContent('A')).toBe('<p>五个字而已</p>');
    expect(repo.stored().writingRecords.map((record) => record.words)).toEqual([5]);
  });

  it('switching chapters retries first, and stays on the chapter while the retry fails', async () => {
    await start();
    const disk = breakDisk();
    await expect(state().saveChapterContent('A', '<p>a</p>')).rejects.toThrow();
    await state().selectChapter('B');
    expect(state().currentChapterId).toBe('A');
    expect(state().chapters.find((entry) => entry.id === 'A')?.content).toBe('<p>a</p>');
    disk.heal();
    await state().selectChapter('B');
    expect(state().currentChapterId).toBe('B');
    expect(storedContent('A')).toBe('<p>a</p>');
  });

  it('switching works retries first and refuses to leave while the text cannot be written', async () => {
    await start();
    const disk = breakDisk();
    await expect(state().saveChapterContent('A', '<p>a</p>')).rejects.toThrow();
    await expect(state().selectNovel(other.id)).rejects.toThrow('磁盘已满');
    expect(state().currentNovelId).toBe(work.id);
    expect(state().chapters.find((entry) => entry.id === 'A')?.content).toBe('<p>a</p>');
    disk.heal();
    await state().selectNovel(other.id);
    expect(state().currentNovelId).toBe(other.id);
    expect(storedContent('A')).toBe('<p>a</p>');
  });

  it('another successful write of the chapter also clears the failure', async () => {
    await start();
    const disk = breakDisk();
    await expect(state().saveChapterContent('A', '<p>a</p>')).rejects.toThrow();
    disk.heal();
    await state().appendAiHistory('A', { kind: 'plot', label: '情节', content: '建议' });
    expect(storedContent('A')).toBe('<p>a</p>');
    expect(state()).toMatchObject({ saveStatus: 'saved', saveError: null });
    expect(repo.callsOf('saveChapter')).toHaveLength(2);
  });
});

describe('cloud mode: the device draft keeps a failed text', () => {
  it('shows the draft text and leaves without retrying', async () => {
    await start('cloud');
    breakDisk();
    repo.failOn('saveChapter', () => ({ reason: 'not an error object' }));
    await expect(state().saveChapterContent('A', '<p>a</p>')).rejects.toEqual({ reason: 'not an error object' });
    expect(state().saveError).toBe('保存失败，本机恢复草稿已保留。');
    const writes = repo.callsOf('saveChapter').length;
    await state().selectChapter('B');
    expect(state().currentChapterId).toBe('B');
    expect(repo.callsOf('saveChapter')).toHaveLength(writes);
  });
});

describe('cloud mode: chapters waiting for the service are sent again by themselves', () => {
  /** Device drafts that hold every text, and the service's answers to other requests, told by `answered`. */
  function drafts() {
    let listener: (startedAt: number) => void = () => undefined;
    return {
      pendingDrafts: {
        stagePendingChapterDraft: () => true,
        keepUnwrittenChapter: async () => ({ folder: null, lasting: true }),
        watchStorage: (next: (startedAt: number) => void) => (listener = next),
      },
      answered: () => listener(Date.now()),
    };
  }

  it('counts the waiting chapters while later saves succeed, and sends them on the timer', async () => {
    const device = drafts();
    await start('cloud', { pendingDrafts: device.pendingDrafts });
    const outage = breakDisk();
    await expect(state().saveChapterContent('A', '<p>a</p>')).rejects.toThrow();
    await expect(state().saveChapterContent('B', '<p>b</p>')).rejects.toThrow();
    await vi.advanceTimersByTimeAsync(0);
    expect(state().unsentChapters).toMatchObject({ count: 2, keptOnDevice: true });
    outage.heal();
    await vi.advanceTimersByTimeAsync(2_000);
    expect([storedContent('A'), storedContent('B')]).toEqual(['<p>a</p>', '<p>b</p>']);
    expect(state()).toMatchObject({ saveStatus: 'saved', unsentChapters: { count: 0 } });
  });

  it('any answer of the service sends them at once', async () => {
    const device = drafts();
    await start('cloud', { pendingDrafts: device.pendingDrafts });
    const outage = breakDisk();
    await expect(state().saveChapterContent('A', '<p>a</p>')).rejects.toThrow();
    await vi.advanceTimersByTimeAsync(500);
    outage.heal();
    device.answered();
    await vi.advanceTimersByTimeAsync(0);
    expect(storedContent('A')).toBe('<p>a</p>');
  });

  it('a save that hangs does not hold a chapter switch while its draft is kept', async () => {
    await start('cloud', { pendingDrafts: drafts().pendingDrafts });
    repo.hold('saveChapter');
    const saving = state().saveChapterContent('A', '<p>a</p>');
    const switching = state().selectChapter('B');
    await vi.advanceTimersByTimeAsync(1_000);
    await switching;
    expect(state().currentChapterId).toBe('B');
    await repo.held('saveChapter')[0]?.release();
    await saving;
    expect(storedContent('A')).toBe('<p>a</p>');
  });
});
