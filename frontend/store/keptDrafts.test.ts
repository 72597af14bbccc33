// The local edition keeps a chapter text that tamsel.db refused in a file of the host, writes it
// again by itself, and brings it back at the next start.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLocalChapterDrafts } from '../storage/chapterDrafts';
import { listenToStorageNotices, type StorageNotice } from '../storage/storageNotices';
import { createTestRepository, type TestRepository } from '../testing/testRepository';
import { chapter, createTestStore, novel, seedLibrary, type TestStore } from '../testing/testStore';
import { PENDING_DRAFT_NOTICE_EVENT } from './initialize';
import { applyKeptTexts } from './keptTexts';
import type { KeptChapterText } from './services';

const FOLDER = '/run/user/1000/com.tamsel.writer.cn/本机草稿';

/** The host's draft commands over files in memory; `refuse` makes every place refuse a draft. */
function fakeDraftHost() {
  const files = new Map<string, KeptChapterText>();
  const host = { files, refuse: false };
  const call = async (command: string, args: Record<string, unknown> = {}): Promise<unknown> => {
    if (command === 'keep_chapter_draft') {
      if (host.refuse) throw '无法在本机保留章节草稿：No space left on device';
      files.set(String(args.chapterId), args as unknown as KeptChapterText);
      return { folder: FOLDER, lasting: false };
    }
    if (command === 'drop_chapter_draft') {
      if (files.get(String(args.chapterId))?.content === args.content) files.delete(String(args.chapterId));
      return null;
    }
    if (command === 'chapter_drafts') return [...files.values()].map((draft) => ({ ...draft, folder: FOLDER, lasting: false }));
    throw new Error(`unknown command ${command}`);
  };
  return { host, call: call as Parameters<typeof createLocalChapterDrafts>[0] };
}

let repo: TestRepository;
let test: TestStore;
let drafts: ReturnType<typeof fakeDraftHost>;
const notices: StorageNotice[] = [];
const work = novel('novel-a');
const other = novel('novel-b');
const state = () => test.state();
const stored = (id: string) => repo.stored().chapters.find((entry) => entry.id === id);

function startStore() {
  test = createTestStore(repo, { pendingDrafts: createLocalChapterDrafts(drafts.call) });
  return state().initialize();
}

async function start() {
  repo = createTestRepository({ kind: 'sqlite' });
  seedLibrary(repo.storage, {
    novels: [work, other],
    chapters: [chapter('A', work.id, 0), chapter('B', work.id, 1), chapter('X', other.id, 0)],
    currentNovelId: work.id,
  });
  drafts = fakeDraftHost();
  await startStore();
}

/** Chapter writes fail until `heal`. */
function fillDisk(): { heal(): void } {
  let full = true;
  repo.failOn('saveChapter', () => (full ? new Error('database or disk is full') : undefined));
  return { heal: () => (full = false) };
}

let stopNotices: () => void = () => undefined;
beforeEach(() => {
  vi.useFakeTimers();
  notices.length = 0;
  stopNotices = listenToStorageNotices((notice) => notices.push(notice));
});
afterEach(() => {
  stopNotices();
  vi.useRealTimers();
});

describe('a chapter text the library refused', () => {
  it('is kept on the device, told with its place, and written by itself once the disk has room', async () => {
    await start();
    const disk = fillDisk();
    await expect(state().saveChapterContent('A', '<p>满盘时写下的一句。</p>')).rejects.toThrow('database or disk is full');
    await vi.advanceTimersByTimeAsync(0);
    expect(drafts.host.files.get('A')?.content).toBe('<p>满盘时写下的一句。</p>');
    expect(state().unsentChapters).toEqual({ count: 1, keptOnDevice: true, copy: { folder: FOLDER, lasting: false } });
    expect(notices).toEqual([{ lasting: false, message: expect.stringContaining(`这段文字已保留在本机：${FOLDER}（重启电脑后不再保留）`) }]);

    // Failing retries keep it; freeing space lets the next one write it, with no key pressed.
    await vi.advanceTimersByTimeAsync(2_000);
    expect(stored('A')?.content).toBe('');
    disk.heal();
    await vi.advanceTimersByTimeAsync(4_000);
    expect(stored('A')?.content).toBe('<p>满盘时写下的一句。</p>');
    expect(state()).toMatchObject({ saveStatus: 'saved', unsentChapters: { count: 0 } });
    expect(drafts.host.files.size).toBe(0);
  });

  it('is written at once when another write succeeds', async () => {
    await start();
    const disk = fillDisk();
    await expect(state().saveChapterContent('A', '<p>a</p>')).rejects.toThrow();
    await vi.advanceTimersByTimeAsync(500);
    disk.heal();
    await state().updateWritingGoals(600, 16000);
    await vi.advanceTimersByTimeAsync(10);
    expect(stored('A')?.content).toBe('<p>a</p>');
    expect(state().unsentChapters.count).toBe(0);
  });

  it('held on the device, does not hold a chapter switch; the retry still writes it', async () => {
    await start();
    const disk = fillDisk();
    await expect(state().saveChapterContent('A', '<p>a</p>')).rejects.toThrow();
    await state().selectChapter('B');
    expect(state().currentChapterId).toBe('B');
    disk.heal();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(stored('A')?.content).toBe('<p>a</p>');
  });

  it('kept nowhere, holds the switch, and the writer is told in a dialog', async () => {
    await start();
    fillDisk();
    drafts.host.refuse = true;
    await expect(state().saveChapterContent('A', '<p>a</p>')).rejects.toThrow();
    await vi.advanceTimersByTimeAsync(0);
    expect(state().unsentChapters).toMatchObject({ count: 1, keptOnDevice: false });
    expect(notices).toEqual([{ lasting: true, message: expect.stringContaining('本机也没有地方能保留它') }]);
    await state().selectChapter('B');
    expect(state().currentChapterId).toBe('A');
  });
});

describe('the next start', () => {
  it('brings back kept texts of any work, keeps one typed over a later save, and says so', async () => {
    await start();
    const storedA = stored('A')!;
    const storedX = stored('X')!;
    const draft = (id: string, novelId: string, content: string, baseUpdatedAt: string): KeptChapterText => ({
      chapterId: id,
      novelId,
      content,
      baseUpdatedAt,
      stagedAt: '2030-01-01T00:00:00.000Z',
    });
    drafts.host.files.set('A', draft('A', work.id, '<p>回来了</p>', storedA.updatedAt));
    drafts.host.files.set('X', draft('X', other.id, '<p>另一部作品</p>', storedX.updatedAt));
    drafts.host.files.set('B', draft('B', work.id, '<p>旧草稿</p>', '2000-01-01T00:00:00.000Z'));
    const pageNotices: string[] = [];
    window.addEventListener(PENDING_DRAFT_NOTICE_EVENT, (event) => pageNotices.push((event as CustomEvent<{ message: string }>).detail.message));

    await startStore();
    await vi.advanceTimersByTimeAsync(0);
    expect(state().chapters.find((entry) => entry.id === 'A')?.content).toBe('<p>回来了</p>');
    expect(stored('A')?.content).toBe('<p>回来了</p>');
    expect(stored('X')?.content).toBe('<p>另一部作品</p>');
    expect(stored('B')?.content).toBe('');
    expect([...drafts.host.files.keys()]).toEqual(['B']);
    expect(pageNotices.at(-1)).toMatch(/^本机草稿里有 1 章的文字与作品库中后来保存的不同/);
  });
});

describe('putting kept texts into chapters', () => {
  const base = '2026-01-01T00:00:00.000Z';
  const c = (id: string, content: string, updatedAt = base) => ({ ...chapter(id, 'n', 0), content, updatedAt });
  const kept = (id: string, content: string, baseUpdatedAt = base, novelId = 'n'): KeptChapterText => ({
    chapterId: id,
    novelId,
    content,
    baseUpdatedAt,
    stagedAt: '2026-02-02T00:00:00.000Z',
  });
  it.each<[string, KeptChapterText, 'restored' | 'conflicted' | 'settled' | 'left']>([
    ['unchanged since: restored', kept('a', 'new'), 'restored'],
    ['saved differently since: a conflict', kept('a', 'new', '2025-12-31T00:00:00.000Z'), 'conflicted'],
    ['the library holds it already', kept('a', 'old'), 'settled'],
    ['a chapter of another work with the same id', kept('a', 'new', base, 'other'), 'left'],
    ['another chapter', kept('z', 'new'), 'left'],
  ])('%s', (_name, text, outcome) => {
    const applied = applyKeptTexts([c('a', 'old')], [text]);
    expect(applied.chapters[0]?.content).toBe(outcome === 'restored' ? 'new' : 'old');
    if (outcome === 'restored') expect(applied.chapters[0]?.updatedAt).toBe(text.stagedAt);
    expect(applied.restored.length).toBe(outcome === 'restored' ? 1 : 0);
    expect(applied.conflicted.length).toBe(outcome === 'conflicted' ? 1 : 0);
    expect(applied.settled.length).toBe(outcome === 'settled' ? 1 : 0);
  });
});
