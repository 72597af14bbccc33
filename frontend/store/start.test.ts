import { describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { createTestRepository, freshTestRepositoryEachTest, settle, type TestRepository } from '../testing/testRepository';
import { chapter, createTestStore, novel, seedLibrary } from '../testing/testStore';
import { PENDING_DRAFT_NOTICE_EVENT } from './initialize';
import { deskShown } from '../storage/deskShown';
import type { RestoredChapterDraft } from './services';

let repo: TestRepository;

// The start-up summaries are read once the desk has been drawn; here it always has been.
deskShown();

freshTestRepositoryEachTest((created) => (repo = created));

describe('initialize', () => {
  it.each([
    ['zh-CN', '我的小说', '第一章：未命名'],
    ['en', 'My Novel', 'Chapter 1: Untitled'],
  ] as const)('an empty library opens a default work with one chapter (%s)', async (language, name, title) => {
    setCurrentLanguage(language);
    // A repository with no library at all, as the cloud answers for a new account.
    repo.replace('load', async () => null);
    const { state } = createTestStore(repo);
    await state().initialize();

    const { novels, chapters, currentNovelId, currentChapterId, initialized, initializing, creativeData } = state();
    expect(novels.map((work) => work.name)).toEqual([name]);
    expect(chapters.map((entry) => [entry.title, entry.position, entry.volumeId])).toEqual([[title, 0, null]]);
    expect([currentNovelId, currentChapterId]).toEqual([novels[0]?.id, chapters[0]?.id]);
    expect(creativeData.novelId).toBe(currentNovelId);
    expect([initialized, initializing]).toEqual([true, false]);
    expect(state().paragraphIndentByNovel[currentNovelId ?? '']).toBe(language !== 'en');
    expect(repo.callsOf('saveNovel')).toHaveLength(1);
    expect(repo.stored().chapters.map((entry) => entry.title)).toEqual([title]);
    expect(repo.stored().currentChapterIds[currentNovelId ?? '']).toBe(currentChapterId);
  });

  it('empty device storage opens its default work and gives it the first chapter', async () => {
    const { state } = createTestStore(repo);
    await state().initialize();
    expect(state().novels.map((work) => [work.id, work.name])).toEqual([['novel-default', '我的小说']]);
    expect(state().chapters.map((entry) => entry.title)).toEqual(['第一章：未命名']);
    expect(state().storageKind).toBe('localStorage');
  });

  it('stale open ids fall back to the first work and its own first chapter, adding no chapter', async () => {
    const a = novel('novel-a');
    const b = novel('novel-b');
    seedLibrary(repo.storage, {
      novels: [a, b],
      chapters: [chapter('a1', a.id, 1), chapter('b1', b.id, 0), chapter('a0', a.id, 0)],
    });
    // Stored ids that name nothing any more, as an older or damaged library may hold them.
    repo.replace('load', async () => ({
      ...(await repo.inner.load())!,
      currentNovelId: 'novel-gone',
      chapters: [],
      currentChapterId: 'chapter-gone',
    }));
    repo.replace('loadNovel', async (novelId) => ({
      ...(await repo.inner.loadNovel(novelId as string)),
      currentChapterId: 'chapter-gone',
    }));
    const { state } = createTestStore(repo);
    await state().initialize();
    expect(state().currentNovelId).toBe(a.id);
    expect(state().chapters.map((entry) => entry.id)).toEqual(['a0', 'a1']);
    expect(state().currentChapterId).toBe('a0');
    expect(repo.callsOf('saveChapter')).toHaveLength(0);
  });

  it('runs once, and a failing load leaves the store uninitialised with a console message', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    repo.failOn('load', () => new Error('disk gone'));
    const { state } = createTestStore(repo);
    await Promise.all([state().initialize(), state().initialize()]);
    expect(repo.callsOf('load')).toHaveLength(1);
    expect([state().initialized, state().initializing]).toEqual([false, false]);
    expect(error).toHaveBeenCalledWith('塔姆塞初始化失败', expect.any(Error));
  });

  it('opens the desk without waiting for the bookshelf summaries, which follow from the open work and the stored rows', async () => {
    const a = novel('novel-a');
    const b = novel('novel-b');
    seedLibrary(repo.storage, {
      novels: [a, b],
      chapters: [
        { ...chapter('a0', a.id, 0), content: '<p>第一章的字</p>', updatedAt: '2024-03-01T00:00:00.000Z' },
        { ...chapter('a1', a.id, 1), content: '<p>二</p>', updatedAt: '2024-04-01T00:00:00.000Z' },
        { ...chapter('b0', b.id, 0), content: '<p>别的作品</p>' },
      ],
    });
    repo.hold('loadLibrarySummaries');
    const { state } = createTestStore(repo);
    await state().initialize();
    expect(state().initialized).toBe(true);
    expect(state().librarySummaries).toEqual({});

    await vi.waitFor(() => expect(repo.held('loadLibrarySummaries')).toHaveLength(1));
    await repo.held('loadLibrarySummaries')[0]!.release();
    const everyRow = await repo.inner.loadLibrarySummaries('zh-CN');
    expect(state().librarySummaries).toEqual(everyRow);
    expect(state().librarySummaries[a.id]).toMatchObject({ chapterCount: 2, totalWords: 6, recentChapterId: 'a1' });
    expect(state().librarySummaries[b.id]).toMatchObject({ chapterCount: 1, totalWords: 4 });
  });

  it('drops start-up summaries that answer after the bookshelf has read newer ones', async () => {
    const { state } = createTestStore(repo);
    repo.hold('loadLibrarySummaries');
    await state().initialize();
    await vi.waitFor(() => expect(repo.held('loadLibrarySummaries')).toHaveLength(1));
    const [startUp] = repo.held('loadLibrarySummaries');
    repo.unhold('loadLibrarySummaries');
    await state().refreshLibrarySummaries();
    const newer = state().librarySummaries;
    await startUp!.release();
    await settle();
    expect(state().librarySummaries).toBe(newer);
  });
});

describe('a load begun before the start', () => {
  it('is the one load the start takes, and opens the library it read', async () => {
    const a = novel('novel-a');
    seedLibrary(repo.storage, { novels: [a], chapters: [chapter('a0', a.id, 0, null, '<p>雪</p>')], currentNovelId: a.id });
    const { state, startLoading } = createTestStore(repo);
    startLoading();
    startLoading();
    await vi.waitFor(() => expect(repo.callsOf('load')).toHaveLength(1));
    await state().initialize();
    expect(repo.callsOf('load')).toHaveLength(1);
    expect([state().initialized, state().currentNovelId, state().currentChapterId]).toEqual([true, a.id, 'a0']);
    expect(state().chapters.map((entry) => entry.content)).toEqual(['<p>雪</p>']);
  });

  it('fails the start when it failed, as a load at the start does', async () => {
    repo.replace('load', async () => {
      throw new Error('磁盘不可读');
    });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { state, startLoading } = createTestStore(repo);
    startLoading();
    await settle();
    await state().initialize();
    expect([state().initialized, state().initializing]).toEqual([false, false]);
    expect(errors).toHaveBeenCalledWith('塔姆塞初始化失败', expect.objectContaining({ message: '磁盘不可读' }));
    expect(repo.callsOf('load')).toHaveLength(1);
    errors.mockRestore();
  });
});

describe('drafts restored at start', () => {
  function storeWithDrafts(counts: { restored: number; conflicted: number }) {
    const work = novel('novel-a');
    const before = chapter('c1', work.id, 0, null, '<p>cloud</p>');
    const after = { ...before, content: '<p>device</p>' };
    seedLibrary(repo.storage, { novels: [work], chapters: [after], currentNovelId: work.id });
    const restored: RestoredChapterDraft[] = [{ before, after, stagedAt: after.updatedAt }];
    const snapshots: string[] = [];
    const test = createTestStore(repo, {
      pendingDrafts: {
        takeRestoredChapterDrafts: () => (counts.restored > 0 ? restored : []),
        takeDraftRestoreCounts: () => counts,
      },
      chapterHistory: {
        isEnabled: () => true,
        saveAutomaticSnapshot: async (chapterBefore) => {
          snapshots.push(chapterBefore.content);
          throw new Error('history offline');
        },
      },
    });
    const notices: string[] = [];
    window.addEventListener(PENDING_DRAFT_NOTICE_EVENT, (event) =>
      notices.push((event as CustomEvent<{ message: string }>).detail.message),
    );
    return { ...test, notices, snapshots };
  }

  it('uploads restored drafts after offering the cloud text to history; a conflict notice wins', async () => {
    const { state, notices, snapshots } = storeWithDrafts({ restored: 1, conflicted: 2 });
    await state().initialize();
    await vi.advanceTimersByTimeAsync(0);
    expect(snapshots).toEqual(['<p>cloud</p>']);
    expect(repo.callsOf('saveChapter').map((call) => (call.args[0] as { content: string }).content)).toEqual(['<p>device</p>']);
    expect(state().saveStatus).toBe('saved');
    expect(notices.at(-1)).toBe('已保留 2 份与云端有冲突的本机草稿，没有覆盖任何内容，请联系塔姆塞支持协助恢复。');
  });

  it('announces uploaded drafts, and sends nothing when their upload failed without conflicts', async () => {
    const uploaded = storeWithDrafts({ restored: 1, conflicted: 0 });
    await uploaded.state().initialize();
    await vi.advanceTimersByTimeAsync(0);
    expect(uploaded.notices.at(-1)).toBe('已自动恢复并同步 1 份本机未上传草稿。');

    repo = createTestRepository();
    const failing = storeWithDrafts({ restored: 1, conflicted: 0 });
    repo.failOn('saveChapter', () => 'offline');
    await failing.state().initialize();
    await vi.advanceTimersByTimeAsync(0);
    expect(failing.notices).toEqual([]);
    expect([failing.state().saveStatus, failing.state().saveError]).toEqual(['error', 'offline']);
    await settle();
  });
});
