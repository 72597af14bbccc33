import { describe, expect, it, vi } from 'vitest';
import { localDateKey } from '../model/ids';
import type { Chapter, WritingRecord } from '../model/records';
import { freshTestRepositoryEachTest, settle, type TestRepository } from '../testing/testRepository';
import { chapter, createTestStore, novel, startTestStore, type TestStore } from '../testing/testStore';

let repo: TestRepository;
let test: TestStore;
const work = novel('novel-a');
const today = `writing-${localDateKey()}`;

const savedContents = () => repo.callsOf('saveChapter').map((call) => (call.args[0] as Chapter).content);
const savedRecords = () => repo.callsOf('saveWritingRecord').map((call) => call.args[0] as WritingRecord);
const chapterIn = (id: string) => test.state().chapters.find((entry) => entry.id === id);

async function start(overrides: Parameters<typeof createTestStore>[1] = {}, content = '') {
  test = await startTestStore(
    repo,
    {
      novels: [work],
      chapters: [chapter('c1', work.id, 0, null, content), chapter('c2', work.id, 1)],
      currentNovelId: work.id,
    },
    overrides,
  );
}

freshTestRepositoryEachTest((created) => (repo = created));

describe('saveChapterContent', () => {
  it('saves a text once: the same text again writes nothing', async () => {
    await start();
    await test.state().saveChapterContent('c1', '<p>你好</p>');
    await test.state().saveChapterContent('c1', '<p>你好</p>');
    expect(savedContents()).toEqual(['<p>你好</p>']);
    expect(test.state()).toMatchObject({ saveStatus: 'saved', saveError: null });
    expect(test.state().lastSavedAt).not.toBeNull();
    expect(chapterIn('c1')?.summary).toBe('你好');
    expect(repo.stored().writingRecords).toEqual([{ id: today, date: localDateKey(), words: 2, minutes: 0 }]);
  });

  it('hands the chapter and the record to the repository before the views hear of the save', async () => {
    await start();
    await test.state().saveChapterContent('c1', '<p>先</p>');
    const before = repo.callsOf('saveChapter').length;
    const heard: string[] = [];
    test.store.subscribe((state, previous) => {
      if (state.saveStatus === previous.saveStatus) return;
      heard.push(`${state.saveStatus}: ${repo.callsOf('saveChapter').length - before} chapter, ${savedRecords().length - 1} record`);
    });
    const saves = test.state().saveChapterContent('c1', '<p>先写</p>');
    // The state holds the new text at once, whatever the views have heard.
    expect(chapterIn('c1')?.content).toBe('<p>先写</p>');
    await saves;
    expect(heard).toEqual(['saving: 1 chapter, 1 record', 'saved: 1 chapter, 1 record']);
  });

  it('the same text is written again while a device draft of it is kept, without counting words', async () => {
    await start({ pendingDrafts: { hasPendingChapterDraft: () => true } }, '<p>旧文</p>');
    await test.state().saveChapterContent('c1', '<p>旧文</p>');
    expect(savedContents()).toEqual(['<p>旧文</p>']);
    expect(savedRecords()).toEqual([]);
  });

  it('only growth counts: 300 characters replaced by 100 add 0 words and the record is still saved', async () => {
    await start({}, `<p>${'字'.repeat(300)}</p>`);
    await test.state().saveChapterContent('c1', `<p>${'字'.repeat(100)}</p>`);
    expect(savedRecords().map((record) => record.words)).toEqual([0]);
  });

  it('stages the text as a draft with the times before and after the change', async () => {
    const staged: unknown[] = [];
    await start({ pendingDrafts: { stagePendingChapterDraft: (draft) => staged.push(draft) > 0 } });
    const before = chapterIn('c1')?.updatedAt;
    vi.advanceTimersByTime(5);
    await test.state().saveChapterContent('c1', '<p>a</p>');
    expect(staged).toEqual([
      { novelId: work.id, chapterId: 'c1', content: '<p>a</p>', baseUpdatedAt: before, stagedAt: chapterIn('c1')?.updatedAt },
    ]);
  });

  it('two quick saves reach the repository in order, and the status follows the latest', async () => {
    await start();
    repo.hold('saveChapter');
    repo.failOn('saveChapter', (_args, index) => (index === 0 ? new Error('busy') : undefined));
    const first = test.state().saveChapterContent('c1', '<p>one</p>');
    const second = test.state().saveChapterContent('c1', '<p>one two</p>');
    await settle();
    expect(repo.held('saveChapter')).toHaveLength(1);
    await repo.held('saveChapter')[0]?.release();
    await expect(first).rejects.toThrow('busy');
    // The first failure is not the latest save, so the status does not turn to error.
    expect(test.state().saveStatus).toBe('saving');
    await settle();
    await repo.held('saveChapter')[0]?.release();
    await second;
    expect(test.state().saveStatus).toBe('saved');
    expect(repo.stored().chapters.find((entry) => entry.id === 'c1')?.content).toBe('<p>one two</p>');
  });

  it('a story memory keeps its summary; only the latest save of a chapter reaches the memory refresh', async () => {
    const scheduled: string[] = [];
    await start({ storyMemory: { scheduleStoryMemoryRefresh: (entry) => scheduled.push(entry.content) } });
    test.store.setState({
      chapters: test.state().chapters.map((entry) =>
        entry.id === 'c1' ? { ...entry, summary: 'AI 摘要', analysisUpdatedAt: '2024-01-01T00:00:00.000Z' } : entry,
      ),
    });
    repo.hold('saveChapter');
    const first = test.state().saveChapterContent('c1', '<p>a</p>');
    const second = test.state().saveChapterContent('c1', '<p>ab</p>');
    await settle();
    await repo.held('saveChapter')[0]?.release();
    await settle();
    await repo.held('saveChapter')[0]?.release();
    await Promise.all([first, second]);
    expect(scheduled).toEqual(['<p>ab</p>']);
    expect(chapterIn('c1')?.summary).toBe('AI 摘要');
  });

  it('offers the text before a change to history; a failing snapshot only warns', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const offered: [string, string][] = [];
    await start(
      {
        chapterHistory: {
          isEnabled: () => true,
          saveAutomaticSnapshot: async (before, html) => {
            offered.push([before.content, html]);
            throw new Error('quota');
          },
        },
      },
      '<p>old</p>',
    );
    await test.state().saveChapterContent('c1', '<p>new</p>');
    expect(offered).toEqual([['<p>old</p>', '<p>new</p>']]);
    expect(warn).toHaveBeenCalledWith('章节历史快照保存失败。', expect.any(Error));
    expect(savedContents()).toEqual(['<p>new</p>']);
  });
});

describe('writes on the save queue', () => {
  it('a rename while a text save is in flight waits for it and writes the newest text and title', async () => {
    await start();
    repo.hold('saveChapter');
    const save = test.state().saveChapterContent('c1', '<p>typed</p>');
    await settle();
    const rename = test.state().renameChapter('c1', '  开端  ');
    await settle();
    expect(repo.held('saveChapter')).toHaveLength(1);
    await repo.held('saveChapter')[0]?.release();
    await save;
    await settle();
    await repo.held('saveChapter')[0]?.release();
    await rename;
    const stored = repo.stored().chapters.find((entry) => entry.id === 'c1');
    expect([stored?.title, stored?.content]).toEqual(['开端', '<p>typed</p>']);
  });

  it.each([
    ['appendAiHistory', (store: TestStore) => store.state().appendAiHistory('c1', { kind: 'plot', label: 'x', content: '建议' })],
    ['saveChapterReview', (store: TestStore) => store.state().saveChapterReview('c1', { totalScore: 80, oneLine: '好' })],
  ] as const)('%s queued behind a text save never rolls the newer text back', async (_name, act) => {
    await start({}, '<p>old</p>');
    repo.hold('saveChapter');
    const save = test.state().saveChapterContent('c1', '<p>new</p>');
    await settle();
    const result = act(test);
    await settle();
    // The AI result's write takes the newest record when it runs, not the copy it began with.
    await repo.held('saveChapter')[0]?.release();
    await save;
    await settle();
    await repo.held('saveChapter')[0]?.release();
    await result;
    expect(savedContents()).toEqual(['<p>new</p>', '<p>new</p>']);
    expect(repo.stored().chapters.find((entry) => entry.id === 'c1')?.content).toBe('<p>new</p>');
  });

  it('the writing record is written as it is when the task runs, never an older copy', async () => {
    await start();
    repo.hold('saveChapter');
    const earlier = test.state().saveChapterContent('c2', '<p>一</p>');
    await settle();
    // Queued behind the save of c2; the minute below is added before this task starts.
    const save = test.state().saveChapterContent('c1', '<p>四个字啊</p>');
    const minute = test.state().addWritingMinute();
    await settle();
    await repo.held('saveChapter')[0]?.release();
    await settle();
    await repo.held('saveChapter')[0]?.release();
    await Promise.all([earlier, save, minute]);
    expect(savedRecords().map((record) => [record.words, record.minutes])).toEqual([
      [1, 0],
      [5, 1],
      [5, 1],
    ]);
    expect(repo.stored().writingRecords).toEqual([{ id: today, date: localDateKey(), words: 5, minutes: 1 }]);
  });
});

describe('AI results on chapters', () => {
  it('a new review moves the old one into the history', async () => {
    await start();
    await test.state().saveChapterReview('c1', { totalScore: 70, oneLine: '初评', createdAt: '2024-01-01T00:00:00.000Z' });
    await test.state().saveChapterReview('c1', { totalScore: 90, oneLine: '再评', publishingPreparation: { a: 1 } });
    await test.state().saveChapterReview('c1', { totalScore: 95, oneLine: '三评' });
    const history = chapterIn('c1')?.aiHistory ?? [];
    expect(history.map((entry) => [entry.kind, entry.label, entry.content])).toEqual([
      ['publishing', '发布准备建议', '再评'],
      ['review', 'AI 章节点评', '初评'],
    ]);
    expect(chapterIn('c1')?.review?.oneLine).toBe('三评');
    expect(repo.stored().chapters.find((entry) => entry.id === 'c1')?.review?.oneLine).toBe('三评');
  });

  it('appendAiHistory answers null for an unknown chapter or blank content; deleteAiHistory removes one entry', async () => {
    await start();
    expect(await test.state().appendAiHistory('nope', { kind: 'plot', label: 'x', content: 'y' })).toBeNull();
    expect(await test.state().appendAiHistory('c1', { kind: 'plot', label: 'x', content: '  ' })).toBeNull();
    const entry = await test.state().appendAiHistory('c1', { kind: 'plot', label: '情节', content: '内容' });
    expect(entry?.id).toMatch(/^ai-history-/);
    await test.state().deleteAiHistory('c1', 'not-there');
    expect(repo.callsOf('saveChapter')).toHaveLength(1);
    await test.state().deleteAiHistory('c1', entry?.id ?? '');
    expect(chapterIn('c1')?.aiHistory).toEqual([]);
  });

  it('refreshChapterMemory merges the memory, or drops it when the text changed meanwhile', async () => {
    let finish!: (value: unknown) => void;
    const memory = {
      summary: '摘要',
      outline: [{ title: '起', detail: '开端' }],
      eventCards: [],
      analysisSignature: '1-x',
      analysisUpdatedAt: '2024-01-01T00:00:00.000Z',
    };
    await start({ storyMemory: { generateStoryMemory: () => new Promise((resolve) => (finish = resolve)) as never } });
    await expect(test.state().refreshChapterMemory('nope')).rejects.toThrow('没有找到当前章节。');

    const kept = test.state().refreshChapterMemory('c1');
    expect(test.state().memoryLoadingChapterId).toBe('c1');
    finish(memory);
    await kept;
    expect(chapterIn('c1')).toMatchObject({ summary: '摘要', analysisSignature: '1-x' });
    expect(test.state().memoryLoadingChapterId).toBeNull();

    const dropped = test.state().refreshChapterMemory('c2');
    await test.state().saveChapterContent('c2', '<p>changed</p>');
    finish({ ...memory, summary: '旧' });
    await dropped;
    expect(chapterIn('c2')?.summary).toBe('changed');
  });

  it('cancelChapterMemory ends the loading at once and drops the late memory or failure; a refresh after it is stored', async () => {
    const asked: { signal?: AbortSignal; settle: (memory: unknown) => void }[] = [];
    const memory = { summary: '摘要', outline: [], eventCards: [], analysisSignature: '1-x', analysisUpdatedAt: '2024-01-01T00:00:00.000Z' };
    await start({
      storyMemory: {
        generateStoryMemory: ((_chapters: unknown, _id: string, signal?: AbortSignal) =>
          new Promise((resolve, reject) => asked.push({ signal, settle: (value) => (value instanceof Error ? reject(value) : resolve(value)) }))) as never,
      },
    });
    const before = chapterIn('c1')?.summary;
    for (const late of [{ ...memory, summary: '迟到的' }, new Error('AI 服务超时')]) {
      const running = test.state().refreshChapterMemory('c1');
      test.state().cancelChapterMemory('c1');
      expect(test.state().memoryLoadingChapterId).toBeNull();
      expect(asked.at(-1)?.signal?.aborted).toBe(true);
      asked.at(-1)!.settle(late);
      await expect(running).resolves.toBeUndefined();
      expect(chapterIn('c1')?.summary).toBe(before);
    }

    const again = test.state().refreshChapterMemory('c1');
    expect(test.state().memoryLoadingChapterId).toBe('c1');
    asked.at(-1)!.settle(memory);
    await again;
    expect(chapterIn('c1')).toMatchObject({ summary: '摘要', analysisSignature: '1-x' });
    expect(test.state().memoryLoadingChapterId).toBeNull();
  });
});
