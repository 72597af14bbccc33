import { describe, expect, it, vi } from 'vitest';
import type { Chapter, Novel } from '../model/records';
import { freshTestRepositoryEachTest, settle, type TestRepository } from '../testing/testRepository';
import { chapter, novel, orderOf, startTestStore, type TestStore } from '../testing/testStore';

let repo: TestRepository;
let test: TestStore;

async function start(novels: Novel[], chapters: Chapter[], currentNovelId = novels[0]?.id ?? null) {
  test = await startTestStore(repo, { novels, chapters, currentNovelId });
}

freshTestRepositoryEachTest((created) => (repo = created));

describe('creative data', () => {
  it('three changes less than 800 ms apart make one write, 800 ms after the last', async () => {
    const work = novel('novel-a');
    await start([work], [chapter('c1', work.id, 0)]);
    const base = test.state().creativeData;
    for (const outlineText of ['一', '一二', '一二三']) {
      test.state().updateCreativeData({ ...base, outlineText });
      await vi.advanceTimersByTimeAsync(500);
    }
    expect(repo.callsOf('saveCreativeData')).toHaveLength(0);
    expect(test.state()).toMatchObject({ creativeSaveStatus: 'saving' });
    await vi.advanceTimersByTimeAsync(300);
    expect(repo.callsOf('saveCreativeData').map((call) => (call.args[0] as { outlineText: string }).outlineText)).toEqual([
      '一二三',
    ]);
    expect(test.state().creativeSaveStatus).toBe('saved');
  });

  it('data of another work is ignored; a failed save stays pending and the flush saves it', async () => {
    const work = novel('novel-a');
    await start([work], [chapter('c1', work.id, 0)]);
    test.state().updateCreativeData({ ...test.state().creativeData, novelId: 'novel-other', outlineText: 'x' });
    expect(test.state().creativeData.outlineText).toBe('');

    repo.failOn('saveCreativeData', (_args, index) => (index === 0 ? new Error() : undefined));
    test.state().updateCreativeData({ ...test.state().creativeData, outlineText: '纲' });
    await vi.advanceTimersByTimeAsync(800);
    expect(test.state()).toMatchObject({ creativeSaveStatus: 'error', creativeError: '创作资料保存失败，请重试。' });
    await vi.advanceTimersByTimeAsync(5000);
    expect(repo.callsOf('saveCreativeData')).toHaveLength(1);
    await test.state().flushCreativeData();
    expect(repo.stored().creativeData.map((data) => data.outlineText)).toEqual(['纲']);
    expect(test.state().creativeSaveStatus).toBe('saved');
  });
});

describe('works', () => {
  it('switching works flushes creative data first and resets every status', async () => {
    const a = novel('novel-a');
    const b = novel('novel-b');
    await start([a, b], [chapter('a1', a.id, 0), chapter('b1', b.id, 0, null, '<p>b</p>')]);
    test.state().updateCreativeData({ ...test.state().creativeData, outlineText: '甲' });
    await test.state().selectNovel(b.id);
    expect(repo.stored().creativeData.find((data) => data.novelId === a.id)?.outlineText).toBe('甲');
    expect(test.state()).toMatchObject({
      currentNovelId: b.id,
      currentChapterId: 'b1',
      saveStatus: 'idle',
      structureSaveStatus: 'idle',
      creativeSaveStatus: 'idle',
    });
    expect(test.state().creativeData.novelId).toBe(b.id);
    expect(repo.stored().currentNovelId).toBe(b.id);
  });

  it.each([
    ['  ', '小说名不能为空。'],
    ['BOOK', '已经有一本同名小说了。'],
  ])('addNovel refuses %j', async (name, message) => {
    const work = novel('novel-a', 'book');
    await start([work], [chapter('c1', work.id, 0)]);
    await expect(test.state().addNovel(name)).rejects.toThrow(message);
    expect(test.state().novels).toHaveLength(1);
  });

  it('a new short story opens with its one manuscript chapter', async () => {
    const work = novel('novel-a');
    await start([work], [chapter('c1', work.id, 0)]);
    await test.state().addNovel(' 短篇 ', 'shortStory');
    const added = test.state().novels.at(-1);
    expect([added?.name, added?.projectType]).toEqual(['短篇', 'shortStory']);
    expect(test.state().chapters.map((entry) => entry.title)).toEqual(['正文']);
    expect(test.state().currentNovelId).toBe(added?.id);
  });

  it('renameNovel gives a unique folder name; a cover of 450000 characters is accepted, 450001 refused', async () => {
    const a = novel('novel-a', 'A');
    const b = novel('novel-b', 'B');
    await start([a, b], [chapter('a1', a.id, 0)]);
    await test.state().renameNovel(a.id, ' b2 ');
    expect(test.state().novels[0]).toMatchObject({ name: 'b2', folderName: 'b2' });
    const cover = (length: number) => `data:image/jpeg;base64,${'A'.repeat(length - 23)}`;
    await test.state().setNovelCover(a.id, cover(450000));
    expect(test.state().novels[0]?.coverImage).toHaveLength(450000);
    await expect(test.state().setNovelCover(a.id, cover(450001))).rejects.toThrow('封面图片过大或格式不正确。');
    await expect(test.state().setNovelCover(a.id, 'https://x/y.png')).rejects.toThrow('封面图片过大或格式不正确。');
    await test.state().setNovelCover(a.id, null);
    expect(test.state().novels[0]?.coverImage).toBeNull();
  });

  it('deleting the only work creates "我的小说" first and opens it', async () => {
    const work = novel('novel-a', '我的小说');
    await start([work], [chapter('c1', work.id, 0, null, '<p>x</p>')]);
    test.store.setState({ bookshelfPreferences: { pinnedNovelIds: [work.id], sortMode: 'name' } });
    await test.state().deleteNovel(work.id);

    const methods = repo.calls.map((call) => call.method);
    expect(methods.indexOf('saveNovel')).toBeLessThan(methods.indexOf('deleteNovel'));
    const [replacement] = test.state().novels;
    expect(test.state().novels).toHaveLength(1);
    expect(replacement?.name).toBe('我的小说');
    expect(replacement?.folderName).toBe('我的小说（2）');
    expect(test.state().chapters.map((entry) => entry.title)).toEqual(['第一章：未命名']);
    expect(test.state().currentNovelId).toBe(replacement?.id);
    expect(test.state().bookshelfPreferences).toEqual({ pinnedNovelIds: [], sortMode: 'name' });
    expect(repo.stored().novels.map((entry) => entry.id)).toEqual([replacement?.id]);
    expect(repo.stored().chapters.map((entry) => entry.novelId)).toEqual([replacement?.id]);
  });

  it('deleting another work keeps the open one open', async () => {
    const a = novel('novel-a');
    const b = novel('novel-b');
    await start([a, b], [chapter('a1', a.id, 0), chapter('b1', b.id, 0)], b.id);
    await test.state().deleteNovel(a.id);
    expect(test.state().novels.map((entry) => entry.id)).toEqual([b.id]);
    expect(test.state().currentNovelId).toBe(b.id);
    expect(repo.stored().chapters.map((entry) => entry.id)).toEqual(['b1']);
  });
});

describe('proofreading terms', () => {
  it('cuts a term to 100 characters, ignores repeats and adds nothing beyond 500', async () => {
    const work = novel('novel-a');
    await start([work], [chapter('c1', work.id, 0)]);
    await test.state().addProofreadingTerm(` ${'词'.repeat(101)} `);
    await test.state().addProofreadingTerm('词'.repeat(100));
    expect(test.state().proofreadingTermsByNovel[work.id]).toEqual(['词'.repeat(100)]);
    const full = Array.from({ length: 500 }, (_, index) => `t${index}`);
    test.store.setState({ proofreadingTermsByNovel: { [work.id]: full } });
    await test.state().addProofreadingTerm('new');
    expect(test.state().proofreadingTermsByNovel[work.id]).toHaveLength(500);
    await test.state().removeProofreadingTerm('t0');
    expect(repo.stored().proofreadingTermsByNovel[work.id]).toHaveLength(499);
  });
});

describe('importNovel', () => {
  const preview = (chapters: { title: string; content: string; included?: boolean; volumeId?: string | null }[]) => ({
    name: '长篇',
    volumes: [
      { id: 'import-volume-1', title: '  ' },
      { id: 'import-volume-2', title: '第二卷' },
      { id: 'import-volume-3', title: '空卷' },
    ],
    chapters: chapters.map((entry) => ({ included: true, volumeId: null, ...entry })),
  });

  it('refuses a draft whose chapters are all excluded or blank, storing nothing', async () => {
    const work = novel('novel-a');
    await start([work], [chapter('c1', work.id, 0)]);
    const draft = preview([
      { title: 'a', content: '<p>x</p>', included: false },
      { title: 'b', content: '<p> </p>' },
    ]);
    await expect(test.state().importNovel(draft)).rejects.toThrow('请至少保留一个要导入的章节。');
    expect(repo.calls).toEqual([]);
  });

  it('numbers unfiled chapters first, then each volume, 0 upward without gaps', async () => {
    const work = novel('novel-a', '长篇');
    await start([work], [chapter('c1', work.id, 0)]);
    const id = await test.state().importNovel(
      preview([
        { title: 'v2a', content: '<p>1</p>', volumeId: 'import-volume-2' },
        { title: 'u1', content: '<p>2</p>' },
        { title: ' ', content: '<p>3</p>', volumeId: 'import-volume-1' },
        { title: 'v2b', content: '<p>4</p>', volumeId: 'import-volume-2' },
        { title: 'u2', content: '<p>5</p>' },
      ]),
    );
    const state = test.state();
    expect(state.currentNovelId).toBe(id);
    expect(state.novels.find((entry) => entry.id === id)?.name).toBe('长篇（导入）');
    expect(state.volumes.map((entry) => [entry.title, entry.position])).toEqual([
      ['分卷 1', 0],
      ['第二卷', 1],
    ]);
    const [v1, v2] = state.volumes.map((entry) => entry.id);
    expect(state.chapters.map((entry) => [entry.title, entry.volumeId, entry.position])).toEqual([
      ['u1', null, 0],
      ['u2', null, 1],
      ['第三章：未命名', v1, 2],
      ['v2a', v2, 3],
      ['v2b', v2, 4],
    ]);
    expect(state.currentChapterId).toBe(state.chapters.find((entry) => entry.title === 'v2a')?.id);
    expect(state).toMatchObject({ structureRevision: 1, structureSaveStatus: 'saved', saveStatus: 'saved' });
    expect(orderOf(repo.stored().chapters.filter((entry) => entry.novelId === id)).map((row) => row[2])).toEqual([
      0, 1, 2, 3, 4,
    ]);
  });

  it('stores the work with its chapters in one repository call and tells the progress', async () => {
    const work = novel('novel-a');
    await start([work], [chapter('c1', work.id, 0)]);
    const progress: [number, number][] = [];
    const id = await test.state().importNovel(
      preview([{ title: 'a', content: '<p>a</p>' }, { title: 'b', content: '<p>b</p>', volumeId: 'import-volume-2' }]),
      (stored, total) => progress.push([stored, total]),
    );
    expect(repo.callsOf('saveNovel')).toHaveLength(1);
    expect(repo.callsOf('saveChapter')).toHaveLength(0);
    expect(repo.stored().chapters.filter((entry) => entry.novelId === id)).toHaveLength(2);
    expect(repo.stored()).toMatchObject({ structureRevisions: { [id]: 1 }, paragraphIndentByNovel: { [id]: true } });
    expect(progress).toEqual([[2, 2]]);
    expect(test.state().structureRevision).toBe(1);
  });

  it('opens the new work without waiting for it to be noted as the one to open next, which may fail', async () => {
    const work = novel('novel-a');
    await start([work], [chapter('c1', work.id, 0)]);
    repo.hold('saveCurrentNovelId');
    repo.failOn('saveCurrentChapterId', () => new Error('磁盘已满'));
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const id = await test.state().importNovel(preview([{ title: 'a', content: '<p>a</p>' }]));
    expect(test.state()).toMatchObject({ currentNovelId: id, saveStatus: 'saved' });
    expect(repo.held('saveCurrentNovelId')).toHaveLength(1);
    for (const call of repo.held('saveCurrentNovelId')) await call.release();
    await settle();
    expect(warn).toHaveBeenCalledTimes(1);
    expect(test.state().currentNovelId).toBe(id);
    warn.mockRestore();
  });

  it('a failing save of the whole work leaves the store and the shelf as they were', async () => {
    const work = novel('novel-a');
    await start([work], [chapter('c1', work.id, 0)]);
    repo.failOn('saveNovel', () => new Error('磁盘已满'));
    await expect(test.state().importNovel(preview([{ title: 'a', content: '<p>a</p>' }]))).rejects.toThrow('磁盘已满');
    expect(repo.stored().novels.map((entry) => entry.id)).toEqual([work.id]);
    expect(test.state().novels.map((entry) => entry.id)).toEqual([work.id]);
    expect(test.state().currentNovelId).toBe(work.id);
  });

  it('a failing 9th save rolls the work back only after the whole batch has landed, leaving nothing', async () => {
    repo.storeNewWorksPiecewise();
    const work = novel('novel-a');
    await start([work], [chapter('c1', work.id, 0)]);
    const chapters = Array.from({ length: 12 }, (_, index) => ({ title: `c${index + 1}`, content: `<p>${index}</p>` }));
    repo.hold('saveChapter');
    repo.failOn('saveChapter', (_args, index) => (index === 8 ? new Error('第九章写入失败') : undefined));
    const progress: number[] = [];
    const importing = test.state().importNovel(preview(chapters), (stored) => progress.push(stored));
    await settle();
    expect(repo.held('saveChapter')).toHaveLength(8);
    for (const call of repo.held('saveChapter')) await call.release();
    await settle();
    const secondBatch = repo.held('saveChapter');
    expect(secondBatch).toHaveLength(4);
    await secondBatch[0]?.release();
    await settle();
    // The 9th failed, but three saves of its batch are still in flight: no undo yet.
    expect(repo.callsOf('deleteNovel')).toHaveLength(0);
    for (const call of repo.held('saveChapter')) await call.release();
    await expect(importing).rejects.toThrow('第九章写入失败');
    expect(progress).toEqual([8]);
    expect(repo.callsOf('deleteNovel')).toHaveLength(1);
    expect(repo.stored().novels.map((entry) => entry.id)).toEqual([work.id]);
    expect(repo.stored().chapters.map((entry) => entry.id)).toEqual(['c1']);
    expect(test.state().novels).toHaveLength(1);
    expect(test.state().currentNovelId).toBe(work.id);
  });

  it('says so when the undo itself fails, and shows the incomplete work on the shelf', async () => {
    repo.storeNewWorksPiecewise();
    const work = novel('novel-a', '长篇');
    await start([work], [chapter('c1', work.id, 0)]);
    repo.failOn('saveNovelStructure', () => new Error('目录冲突'));
    repo.failOn('deleteNovel', () => new Error('无法归档文件夹'));
    await expect(test.state().importNovel(preview([{ title: 'a', content: '<p>a</p>' }]))).rejects.toThrow(
      '导入没有完成：目录冲突。已保存的部分也没能移除，书架上的“长篇（导入）”不完整，请删除它后再导入。',
    );
    const stored = repo.stored().novels.map((entry) => entry.name);
    expect(stored).toEqual(['长篇', '长篇（导入）']);
    expect(test.state().novels.map((entry) => entry.name)).toEqual(stored);
    expect(test.state().currentNovelId).toBe(work.id);
  });

  it('a failing structure save removes the half-imported work', async () => {
    repo.storeNewWorksPiecewise();
    const work = novel('novel-a');
    await start([work], [chapter('c1', work.id, 0)]);
    repo.failOn('saveNovelStructure', () => new Error('conflict'));
    await expect(test.state().importNovel(preview([{ title: 'a', content: '<p>a</p>' }]))).rejects.toThrow('conflict');
    expect(repo.stored().novels.map((entry) => entry.id)).toEqual([work.id]);
    expect(repo.stored().chapters.map((entry) => entry.id)).toEqual(['c1']);
  });
});
