import { describe, expect, it } from 'vitest';
import { createLocalStorageRepository } from '../storage/localStorageRepository';
import { LIBRARY_STORAGE_KEY } from '../storage/libraryDocument';
import { chapterStructureEntries } from '../model/order';
import type { Chapter, Novel, Volume } from '../model/records';
import { freshTestRepositoryEachTest, settle, type TestRepository } from '../testing/testRepository';
import { chapter, createTestStore, novel, orderOf, seedLibrary, startTestStore, volume, type TestStore } from '../testing/testStore';

let repo: TestRepository;
let test: TestStore;
const work = novel('novel-a');
const V = volume('V', work.id, 0);
const W = volume('W', work.id, 1);

/** Unfiled A and B, then V holding C, then W holding D. */
async function start(options: { novels?: Novel[]; chapters?: Chapter[]; volumes?: Volume[] } = {}) {
  test = await startTestStore(repo, {
    novels: options.novels ?? [work],
    volumes: options.volumes ?? [V, W],
    chapters: options.chapters ?? [
      chapter('A', work.id, 0),
      chapter('B', work.id, 1),
      chapter('C', work.id, 2, 'V'),
      chapter('D', work.id, 3, 'W'),
    ],
    currentNovelId: (options.novels ?? [work])[0]?.id ?? null,
  });
}

const state = () => test.state();
const storedOrder = () => orderOf([...repo.stored().chapters].sort((a, b) => a.position - b.position));

freshTestRepositoryEachTest((created) => (repo = created));

describe('structure actions', () => {
  it.each([
    ['moveChapter A into V at 5 goes last in V', (s: TestStore) => s.state().moveChapter('A', 'V', 5), [
      ['B', null, 0],
      ['C', 'V', 1],
      ['A', 'V', 2],
      ['D', 'W', 3],
    ]],
    ['a negative index puts the chapter first in its group', (s: TestStore) => s.state().moveChapter('D', 'V', -3), [
      ['A', null, 0],
      ['B', null, 1],
      ['D', 'V', 2],
      ['C', 'V', 3],
    ]],
    ['an unknown target volume files the chapter as unfiled', (s: TestStore) => s.state().moveChapter('C', 'nope', 0), [
      ['C', null, 0],
      ['A', null, 1],
      ['B', null, 2],
      ['D', 'W', 3],
    ]],
    ['deleting V keeps C, unfiled after A and B', (s: TestStore) => s.state().deleteVolume('V'), [
      ['A', null, 0],
      ['B', null, 1],
      ['C', null, 2],
      ['D', 'W', 3],
    ]],
    ['moving W first carries D along', (s: TestStore) => s.state().moveVolume('W', 0), [
      ['A', null, 0],
      ['B', null, 1],
      ['D', 'W', 2],
      ['C', 'V', 3],
    ]],
  ] as const)('%s', async (_name, act, expected) => {
    await start();
    await act(test);
    expect(orderOf(state().chapters)).toEqual(expected);
    expect(storedOrder()).toEqual(expected);
    expect(state()).toMatchObject({ structureSaveStatus: 'saved', structureRevision: 1, structureError: null });
  });

  it('every structure save sends the whole order with the revision it was based on', async () => {
    await start();
    await state().moveVolume('nope', 3);
    await state().moveChapter('nope', null, 0);
    const updates = repo.callsOf('saveNovelStructure').map((call) => call.args[0] as { expectedRevision: number; chapters: unknown });
    expect(updates.map((update) => update.expectedRevision)).toEqual([0, 1]);
    expect(updates[0]?.chapters).toEqual(chapterStructureEntries(state().chapters));
  });

  it('renaming or deleting an unknown volume saves nothing; renaming a known one saves even unchanged', async () => {
    await start();
    await state().renameVolume('nope', 'x');
    await state().deleteVolume('nope');
    await state().renameVolume('V', '   ');
    expect(repo.callsOf('saveNovelStructure')).toHaveLength(0);
    await state().renameVolume('V', ' V ');
    expect(repo.callsOf('saveNovelStructure')).toHaveLength(1);
  });

  it('addChapter in a work of 5 chapters titles the new one for number 6 at the end of a middle volume', async () => {
    await start({
      chapters: [
        chapter('A', work.id, 0),
        chapter('C1', work.id, 1, 'V'),
        chapter('C2', work.id, 2, 'V'),
        chapter('D', work.id, 3, 'W'),
        chapter('E', work.id, 4, 'W'),
      ],
    });
    await state().addChapter('V');
    const created = state().chapters.find((entry) => entry.id === state().currentChapterId);
    expect(created).toMatchObject({ title: '第六章：未命名', volumeId: 'V', position: 3 });
    expect(orderOf(state().chapters).map((row) => row[0])).toEqual(['A', 'C1', 'C2', created?.id, 'D', 'E']);
    expect(storedOrder()).toEqual(orderOf(state().chapters));
    expect(state().saveStatus).toBe('idle');
  });

  it('adding a volume appends it; an empty title adds nothing', async () => {
    await start();
    await state().addVolume('  ');
    await state().addVolume(' 第三卷 ');
    expect(state().volumes.map((entry) => [entry.title, entry.position])).toEqual([
      ['V', 0],
      ['W', 1],
      ['第三卷', 2],
    ]);
    expect(repo.stored().volumes).toHaveLength(3);
  });

  it('deleting the only chapter leaves one default chapter, opens it and ends saved', async () => {
    await start({ volumes: [], chapters: [chapter('A', work.id, 0, null, '<p>x</p>')] });
    await state().deleteChapter('A');
    expect(state().chapters.map((entry) => [entry.title, entry.position])).toEqual([['第一章：未命名', 0]]);
    expect(state().currentChapterId).toBe(state().chapters[0]?.id);
    expect(state().structureSaveStatus).toBe('saved');
    expect(repo.stored().chapters.map((entry) => entry.id)).toEqual([state().currentChapterId]);
  });

  it('deleting a chapter keeps its snapshot first; a failing snapshot stops the deletion', async () => {
    const snapshots: string[] = [];
    seedLibrary(repo.storage, { novels: [work], chapters: [chapter('A', work.id, 0), chapter('B', work.id, 1)], currentNovelId: work.id });
    let fail = true;
    test = createTestStore(repo, {
      chapterHistory: {
        isEnabled: () => true,
        saveDeletedChapterSnapshot: async (entry) => {
          if (fail) throw new Error('历史写入失败');
          snapshots.push(entry.id);
        },
      },
    });
    await state().initialize();
    await expect(state().deleteChapter('A')).rejects.toThrow('历史写入失败');
    expect(state().chapters).toHaveLength(2);
    fail = false;
    await state().deleteChapter('A');
    expect(snapshots).toEqual(['A']);
    expect(orderOf(state().chapters)).toEqual([['B', null, 0]]);
    expect(state().currentChapterId).toBe('B');
  });

  it.each([
    ['addChapter', (s: TestStore) => s.state().addChapter(), '短篇使用单文档写作，不需要新建章节。'],
    ['addVolume', (s: TestStore) => s.state().addVolume('卷'), '短篇不使用分卷。'],
  ] as const)('a short story refuses %s and changes nothing', async (_name, act, message) => {
    const story = novel('novel-s', '短篇', 'shortStory');
    await start({ novels: [story], volumes: [], chapters: [chapter('S', story.id, 0)] });
    await expect(act(test)).rejects.toThrow(message);
    expect(orderOf(state().chapters)).toEqual([['S', null, 0]]);
    expect(state().volumes).toEqual([]);
    expect(repo.callsOf('saveNovelStructure')).toHaveLength(0);
  });

  it('selectChapter opens a chapter of the open work only', async () => {
    await start();
    await state().selectChapter('other-work-chapter');
    expect(state().currentChapterId).toBe('A');
    await state().selectChapter('C');
    expect(state().currentChapterId).toBe('C');
    expect(repo.stored().currentChapterIds[work.id]).toBe('C');
  });

  it('renameChapter writes the new title; a blank title changes nothing', async () => {
    await start();
    await state().renameChapter('B', '   ');
    await state().renameChapter('B', ' 重逢 ');
    expect(repo.stored().chapters.find((entry) => entry.id === 'B')?.title).toBe('重逢');
    expect(repo.callsOf('saveChapter')).toHaveLength(1);
  });
});

/** The stored order with chapter titles in place of ids, so chapters made during a test can be named. */
const storedTitles = () =>
  [...repo.stored().chapters].sort((a, b) => a.position - b.position).map((entry) => [entry.title, entry.volumeId]);
const sentRevisions = () =>
  repo.callsOf('saveNovelStructure').map((call) => (call.args[0] as { expectedRevision: number }).expectedRevision);

/** Lets every structure save held so far, and every later one, go through in the order they were made. */
async function releaseStructureSaves(): Promise<void> {
  repo.unhold('saveNovelStructure');
  for (const call of repo.held('saveNovelStructure')) await call.release();
}

describe('structure changes made while an earlier structure save is in flight', () => {
  it.each([
    ['two new chapters', (s: TestStore) => s.state().addChapter(null), (s: TestStore) => s.state().addChapter('V'), [
      ['A', null],
      ['B', null],
      ['第五章：未命名', null],
      ['C', 'V'],
      ['第六章：未命名', 'V'],
      ['D', 'W'],
    ]],
    ['a new chapter, then a move', (s: TestStore) => s.state().addChapter('W'), (s: TestStore) => s.state().moveChapter('A', 'W', 0), [
      ['B', null],
      ['C', 'V'],
      ['A', 'W'],
      ['D', 'W'],
      ['第五章：未命名', 'W'],
    ]],
    ['a move, then a volume move', (s: TestStore) => s.state().moveChapter('A', 'W', 9), (s: TestStore) => s.state().moveVolume('W', 0), [
      ['B', null],
      ['D', 'W'],
      ['A', 'W'],
      ['C', 'V'],
    ]],
    ['a deletion, then a new chapter', (s: TestStore) => s.state().deleteChapter('B'), (s: TestStore) => s.state().addChapter(null), [
      ['A', null],
      ['第四章：未命名', null],
      ['C', 'V'],
      ['D', 'W'],
    ]],
    ['a new volume, then its rename', (s: TestStore) => s.state().addVolume('第三卷'), (s: TestStore) => s.state().renameVolume('V', '第一卷'), [
      ['A', null],
      ['B', null],
      ['C', 'V'],
      ['D', 'W'],
    ]],
  ] as const)('%s: both are stored in order, each on the revision the one before answered', async (_name, first, second, expected) => {
    await start();
    repo.hold('saveNovelStructure');
    const firstChange = first(test);
    await settle();
    expect(repo.held('saveNovelStructure')).toHaveLength(1);
    const secondChange = second(test);
    await settle();
    await releaseStructureSaves();
    await Promise.all([firstChange, secondChange]);
    expect(storedTitles()).toEqual(expected);
    expect(storedOrder()).toEqual(orderOf(state().chapters));
    expect(sentRevisions()).toEqual([0, 1]);
    expect(state()).toMatchObject({ structureSaveStatus: 'saved', structureError: null, structureRevision: 2 });
    expect(repo.stored().volumes.map((entry) => entry.title)).toEqual(state().volumes.map((entry) => entry.title));
  });
});

describe('chapters added one right after another', () => {
  it('their structure saves, reached all at once, store every chapter in order without a conflict', async () => {
    await start();
    // The open chapter is remembered more slowly than the chapters are written: every add reaches
    // its structure save only after the later adds have put their chapters into the state.
    repo.hold('saveCurrentChapterId');
    const adds = [state().addChapter(null)];
    for (let count = 1; count < 4; count += 1) {
      await settle();
      adds.push(state().addChapter(count % 2 === 0 ? 'W' : null));
    }
    await settle();
    repo.unhold('saveCurrentChapterId');
    await Promise.all(repo.held('saveCurrentChapterId').map((call) => call.release()));
    await Promise.all(adds);
    expect(storedTitles()).toEqual([
      ['A', null],
      ['B', null],
      ['第五章：未命名', null],
      ['第六章：未命名', null],
      ['第八章：未命名', null],
      ['C', 'V'],
      ['D', 'W'],
      ['第七章：未命名', 'W'],
    ]);
    expect(storedOrder()).toEqual(orderOf(state().chapters));
    expect(state()).toMatchObject({ structureSaveStatus: 'saved', structureError: null, structureRevision: 4 });
  });
});

describe('structure changes made while an earlier structure save is in flight, when a save fails', () => {
  /** Another window changes the order first, so the store's next save meets a real conflict. */
  async function changeOrderElsewhere() {
    const other = createLocalStorageRepository(LIBRARY_STORAGE_KEY, () => repo.storage);
    const payload = await other.loadNovel(work.id);
    const reversed = [...payload.chapters].reverse().map((entry, position) => ({ ...entry, volumeId: null, position }));
    await other.saveNovelStructure({ novelId: work.id, expectedRevision: 0, volumes: payload.volumes, chapters: chapterStructureEntries(reversed) });
  }

  it('a real conflict of the first is reported as ever; the second change then applies to the stored order', async () => {
    await start();
    await changeOrderElsewhere();
    repo.hold('saveNovelStructure');
    const first = state().moveChapter('A', 'W', 9);
    await settle();
    const second = state().addChapter(null);
    await settle();
    await releaseStructureSaves();
    await expect(first).rejects.toMatchObject({ name: 'StructureConflictError', message: '小说目录已在另一台设备更新，请刷新后重试。' });
    await second;
    expect(storedTitles()).toEqual([
      ['D', null],
      ['C', null],
      ['B', null],
      ['A', null],
      ['第五章：未命名', null],
    ]);
    expect(storedOrder()).toEqual(orderOf(state().chapters));
    expect(sentRevisions()).toEqual([0, 1]);
    expect(state()).toMatchObject({ structureSaveStatus: 'saved', structureRevision: 2 });
  });

  it.each([
    ['the first fails', async () => {
      await repo.held('saveNovelStructure')[0]?.fail(new Error('磁盘已满'));
    }, { structureSaveStatus: 'error', structureError: '磁盘已满' }, 1],
    ['the first meets a real conflict', async () => {
      await changeOrderElsewhere();
      await releaseStructureSaves();
    }, { structureSaveStatus: 'conflict', structureError: '小说目录已在另一台设备更新，请刷新后重试。' }, 1],
  ] as const)('two changes begun together: when %s, the second is undone with it and sends nothing', async (_name, settleFirst, status, calls) => {
    await start();
    repo.hold('saveNovelStructure');
    const first = state().moveChapter('A', 'W', 9);
    const second = state().moveVolume('W', 0);
    first.catch(() => undefined);
    second.catch(() => undefined);
    await settle();
    expect(orderOf(state().chapters).map((row) => row[0])).toEqual(['B', 'D', 'A', 'C']);
    await settleFirst();
    const firstError = await first.catch((error: unknown) => error);
    await expect(second).rejects.toBe(firstError);
    expect(repo.callsOf('saveNovelStructure')).toHaveLength(calls);
    expect(orderOf(state().chapters)).toEqual(storedOrder());
    expect(state()).toMatchObject(status);
  });

  it('two changes begun together: when only the second fails, the order shown is the one the first stored', async () => {
    await start();
    repo.hold('saveNovelStructure');
    const first = state().moveChapter('A', 'W', 9);
    const second = state().moveVolume('W', 0);
    await settle();
    await repo.held('saveNovelStructure')[0]?.release();
    await first;
    await settle();
    await repo.held('saveNovelStructure')[0]?.fail(new Error('磁盘已满'));
    await expect(second).rejects.toThrow('磁盘已满');
    expect(orderOf(state().chapters)).toEqual(storedOrder());
    expect(state()).toMatchObject({ structureSaveStatus: 'error', structureError: '磁盘已满', structureRevision: 1 });
  });
});

describe('structure save failures', () => {
  it('two repository instances on one storage key conflict, and the store shows the stored order', async () => {
    await start();
    // Another window of the same device changes the order first.
    const other = createLocalStorageRepository(LIBRARY_STORAGE_KEY, () => repo.storage);
    const otherPayload = await other.loadNovel(work.id);
    const reversed = [...otherPayload.chapters].reverse().map((entry) => ({ ...entry, volumeId: null }));
    await other.saveNovelStructure({
      novelId: work.id,
      expectedRevision: 0,
      volumes: otherPayload.volumes,
      chapters: chapterStructureEntries(reversed.map((entry, position) => ({ ...entry, position }))),
    });
    await expect(state().moveChapter('A', null, 1)).rejects.toMatchObject({ name: 'StructureConflictError' });
    expect(orderOf(state().chapters)).toEqual([
      ['D', null, 0],
      ['C', null, 1],
      ['B', null, 2],
      ['A', null, 3],
    ]);
    expect(state()).toMatchObject({ structureSaveStatus: 'conflict', structureRevision: 1, currentChapterId: 'A' });
    await state().moveChapter('A', null, 0);
    expect(state()).toMatchObject({ structureSaveStatus: 'saved', structureRevision: 2 });
  });

  it('any other failure puts the order back with its message, or the default text', async () => {
    await start();
    const before = orderOf(state().chapters);
    repo.failOn('saveNovelStructure', (_args, index) => (index === 0 ? new Error('磁盘已满') : {}));
    await expect(state().moveChapter('A', 'V', 0)).rejects.toThrow('磁盘已满');
    expect(orderOf(state().chapters)).toEqual(before);
    expect(state()).toMatchObject({ structureSaveStatus: 'error', structureError: '磁盘已满' });
    await expect(state().moveChapter('A', 'V', 0)).rejects.toEqual({});
    expect(state().structureError).toBe('目录保存失败，请重试。');
    await state().reloadCurrentNovelStructure();
    expect(state()).toMatchObject({ structureSaveStatus: 'idle', structureError: null });
  });

  it('a revert keeps text typed while the structure save ran', async () => {
    await start();
    repo.hold('saveNovelStructure');
    const move = state().moveChapter('A', 'V', 0);
    await settle();
    // The write of the text waits on the queue behind the structure save.
    const typing = state().saveChapterContent('A', '<p>typed meanwhile</p>');
    await settle();
    await repo.held('saveNovelStructure')[0]?.fail(new Error('x'));
    await expect(move).rejects.toThrow('x');
    await typing;
    expect(state().chapters.find((entry) => entry.id === 'A')).toMatchObject({ volumeId: null, content: '<p>typed meanwhile</p>' });
    expect(repo.stored().chapters.find((entry) => entry.id === 'A')).toMatchObject({ volumeId: null, content: '<p>typed meanwhile</p>' });
  });

  it('a chapter write queued during a failed structure save stores the order the state went back to', async () => {
    await start();
    repo.hold('saveNovelStructure', 'saveChapter');
    const move = state().moveChapter('A', 'V', 0);
    await settle();
    const inFlight = state().saveChapterContent('B', '<p>b</p>');
    const queued = state().saveChapterContent('A', '<p>a</p>');
    await settle();
    await repo.held('saveNovelStructure')[0]?.fail(new Error('x'));
    await expect(move).rejects.toThrow('x');
    repo.unhold('saveChapter');
    await repo.held('saveChapter')[0]?.release();
    await Promise.all([inFlight, queued]);
    expect(repo.stored().chapters.find((entry) => entry.id === 'A')).toMatchObject({ volumeId: null, content: '<p>a</p>' });
  });

  it('a conflict whose reload fails ends as error with the order put back, not at saving', async () => {
    await start();
    const before = orderOf(state().chapters);
    repo.failOn('saveNovelStructure', () => new (class extends Error {
      override name = 'StructureConflictError';
    })('章节列表已发生变化，请刷新目录后重试。'));
    repo.failOn('loadNovel', () => new Error('offline'));
    await expect(state().moveChapter('A', 'V', 0)).rejects.toMatchObject({ name: 'StructureConflictError' });
    expect(orderOf(state().chapters)).toEqual(before);
    expect(state()).toMatchObject({ structureSaveStatus: 'error', structureError: '章节列表已发生变化，请刷新目录后重试。' });
  });

  it('a structure save that settles after its work was left changes nothing in the open work', async () => {
    const other = novel('novel-b');
    await start({
      novels: [work, other],
      chapters: [chapter('A', work.id, 0), chapter('B', work.id, 1), chapter('X', other.id, 0)],
      volumes: [],
    });
    /** A change made while the switch reads the next work, whose save is still in flight once the switch is done. */
    async function changeDuringSwitch(novelId: string, change: () => Promise<void>) {
      repo.hold('loadNovel', 'saveNovelStructure');
      const switching = state().selectNovel(novelId);
      await settle();
      const changing = change();
      changing.catch(() => undefined);
      await settle();
      repo.unhold('loadNovel', 'saveNovelStructure');
      await repo.held('loadNovel')[0]?.release();
      await switching;
      expect(state().currentNovelId).toBe(novelId);
      return { changing, structureSave: repo.held('saveNovelStructure')[0] };
    }

    const failing = await changeDuringSwitch(other.id, () => state().moveChapter('B', null, 0));
    failing.structureSave?.fail(new Error('late failure'));
    await expect(failing.changing).rejects.toThrow('late failure');
    expect(state()).toMatchObject({ currentNovelId: other.id, structureSaveStatus: 'idle', structureError: null });
    expect(orderOf(state().chapters)).toEqual([['X', null, 0]]);

    const landing = await changeDuringSwitch(work.id, () => state().moveChapter('X', null, 0));
    await landing.structureSave?.release();
    await landing.changing;
    expect(state()).toMatchObject({ currentNovelId: work.id, structureSaveStatus: 'idle', structureRevision: 0 });
    expect(state().chapters.map((entry) => entry.id)).toEqual(['A', 'B']);
  });
});

describe('flushEditorSave', () => {
  it('hands the editor a waitUntil and waits for its promise; its failure reaches the caller', async () => {
    await start();
    let release!: () => void;
    test.flushTarget.addEventListener('tamsel-flush-save', (event) => {
      const { waitUntil } = (event as CustomEvent<{ waitUntil(promise: Promise<unknown>): void }>).detail;
      waitUntil(new Promise<void>((resolve) => (release = resolve)));
    });
    let done = false;
    const flush = test.flushEditorSave().then(() => (done = true));
    await settle();
    expect(done).toBe(false);
    release();
    await flush;
    expect(done).toBe(true);
  });

  it.each([
    ['a move', (s: TestStore) => s.state().moveChapter('A', 'W', 9)],
    ['a volume move', (s: TestStore) => s.state().moveVolume('W', 0)],
  ] as const)('%s waits for a chapter save still in flight, which then cannot restore an old position', async (_name, act) => {
    await start();
    repo.hold('saveChapter');
    const save = state().saveChapterContent('A', '<p>late</p>');
    await settle();
    const moving = act(test);
    await settle();
    expect(repo.callsOf('saveNovelStructure')).toHaveLength(0);
    await repo.held('saveChapter')[0]?.release();
    await Promise.all([save, moving]);
    expect(storedOrder()).toEqual(orderOf(state().chapters));
    expect(repo.stored().chapters.find((entry) => entry.id === 'A')?.content).toBe('<p>late</p>');
  });

  it('a deletion waits for a chapter save in flight, and a later save of it does not bring it back', async () => {
    await start();
    repo.hold('saveChapter');
    const save = state().saveChapterContent('B', '<p>late</p>');
    await settle();
    const deleting = state().deleteChapter('B');
    await settle();
    expect(repo.callsOf('deleteChapter')).toHaveLength(0);
    await repo.held('saveChapter')[0]?.release();
    await Promise.all([save, deleting]);
    expect(repo.stored().chapters.map((entry) => entry.id)).not.toContain('B');
    await state().saveChapterContent('B', '<p>again</p>');
    expect(repo.stored().chapters.map((entry) => entry.id)).not.toContain('B');
  });

  it('a work switch waits for a chapter save in flight', async () => {
    const other = novel('novel-b');
    await start({ novels: [work, other], chapters: [chapter('A', work.id, 0), chapter('X', other.id, 0)], volumes: [] });
    repo.hold('saveChapter');
    const save = state().saveChapterContent('A', '<p>late</p>');
    await settle();
    const switching = state().selectNovel(other.id);
    await settle();
    expect(repo.callsOf('loadNovel')).toHaveLength(0);
    await repo.held('saveChapter')[0]?.release();
    await Promise.all([save, switching]);
    expect(state().currentNovelId).toBe(other.id);
    expect(repo.stored().chapters.find((entry) => entry.id === 'A')?.content).toBe('<p>late</p>');
  });

  it('a work switch waits for a structure save in flight', async () => {
    const other = novel('novel-b');
    await start({ novels: [work, other], chapters: [chapter('A', work.id, 0), chapter('B', work.id, 1), chapter('X', other.id, 0)], volumes: [] });
    repo.hold('saveNovelStructure');
    const move = state().moveChapter('B', null, 0);
    await settle();
    const switching = state().selectNovel(other.id);
    await settle();
    expect(repo.callsOf('loadNovel')).toHaveLength(0);
    repo.unhold('saveNovelStructure');
    await repo.held('saveNovelStructure')[0]?.release();
    await Promise.all([move, switching]);
    expect(state().currentNovelId).toBe(other.id);
    expect(storedOrder().filter((row) => row[0] !== 'X')).toEqual([
      ['B', null, 0],
      ['A', null, 1],
    ]);
  });
});
