// The SQLite repository over a real SQLite database migrated with the host's own scripts,
// reached through a stand-in for the desktop host's bridge.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultAiConfiguration } from '../model/aiConfiguration';
import { createChapterRecord } from '../model/constructors';
import type { Chapter, Novel, Volume } from '../model/records';
import { FakeSqlHost } from '../testing/fakeSqlHost';
import { DATABASE_CLOSED_MESSAGE } from './libraryDatabase';
import { CHAPTER_SET_CHANGED_MESSAGE, STRUCTURE_CONFLICT_MESSAGE, StructureConflictError, type NovelRepository } from './repository';
import { SqliteRepository } from './sqliteRepository';
import { deskShown } from './deskShown';
import { INSERT_CHAPTERS_START, SQL } from './sqlStatements';
import { CHAPTERS_PER_READ_PART, CHAPTERS_READ_IN_PARTS_FROM } from './novelChapterRows';
import { chapterTotals } from '../model/summaries';
import { countWords } from '../model/text';

// As in the running app, whose desk is up: the mirror catch-up after a load starts at once.
deskShown();

const T0 = '2024-05-01T08:00:00.000Z';
const T1 = '2024-05-02T08:00:00.000Z';

function novel(id: string, overrides: Partial<Novel> = {}): Novel {
  return { id, name: `书${id}`, folderName: `书${id}`, coverImage: null, projectType: 'novel', createdAt: T0, updatedAt: T0, ...overrides };
}

function chapter(id: string, novelId: string, overrides: Partial<Chapter> = {}): Chapter {
  return { ...createChapterRecord(`章${id}`, novelId), id, content: `<p>${id}</p>`, createdAt: T0, updatedAt: T0, ...overrides };
}

function volume(id: string, novelId: string, position: number): Volume {
  return { id, novelId, title: `卷${id}`, position, createdAt: T0, updatedAt: T0 };
}

let host: FakeSqlHost;
let repository: NovelRepository;
let warn: ReturnType<typeof vi.spyOn>;

/** Everything a structure save may touch, to tell that a refused one changed nothing. */
function structureSnapshot() {
  return {
    chapters: host.all('SELECT id, novel_id, volume_id, position, content FROM chapters ORDER BY id'),
    volumes: host.all('SELECT * FROM volumes ORDER BY id'),
    settings: host.all('SELECT key, value FROM settings ORDER BY key'),
  };
}

function storedContent(chapterId: string): unknown {
  return host.all<{ content: string }>('SELECT content FROM chapters WHERE id = ?', chapterId)[0]?.content;
}

/** A novel n1 with chapters a (position 0), b (1) and c (2). */
async function seedNovel(): Promise<void> {
  await repository.saveNovel(novel('n1'));
  for (const [index, id] of ['a', 'b', 'c'].entries()) await repository.saveChapter(chapter(id, 'n1', { position: index }));
  host.mirrorCalls.length = 0;
}

beforeEach(async () => {
  host = new FakeSqlHost().install();
  repository = await SqliteRepository();
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  host.uninstall();
  vi.restoreAllMocks();
});

describe('opening', () => {
  it('is of kind sqlite once the database has loaded', () => {
    expect(repository.kind).toBe('sqlite');
  });

  it('rejects when the SQL service cannot open the database', async () => {
    const refusing = new FakeSqlHost().install();
    refusing.refuseToLoad('unable to open database file');
    await expect(SqliteRepository()).rejects.toThrow('unable to open database file');
    refusing.uninstall();
  });
});

describe('load', () => {
  it('on a database without novels answers no novel and every default, and adds none', async () => {
    host.db.exec('DELETE FROM novels');
    const state = await repository.load();
    expect(state).toMatchObject({
      novels: [],
      currentNovelId: null,
      chapters: [],
      volumes: [],
      currentChapterId: null,
      structureRevisions: {},
      creativeData: [],
      dailyWordGoal: 500,
      monthlyWordGoal: 15000,
      aiModelMode: 'balanced',
      aiConfiguration: defaultAiConfiguration(),
      bookshelfPreferences: { pinnedNovelIds: [], sortMode: 'recent' },
    });
    expect(host.all('SELECT id FROM novels')).toEqual([]);
  });

  it('opens the default novel of a new database and creates its folder', async () => {
    const state = await repository.load();
    expect(state?.novels.map((n) => [n.id, n.name, n.projectType, n.coverImage])).toEqual([['novel-default', '我的小说', 'novel', null]]);
    expect(state?.currentNovelId).toBe('novel-default');
    // The folder comes with the mirror catch-up, which follows the load.
    await vi.waitFor(() => expect(host.commandsNamed('ensure_novel_folder')).toEqual([{ folderName: '我的小说', novelName: '我的小说' }]));
  });

  it.each([
    ['paragraphIndent:novel-default', 'TRUE', { paragraphIndentByNovel: { 'novel-default': false } }],
    ['paragraphIndent:novel-default', 'true', { paragraphIndentByNovel: { 'novel-default': true } }],
    ['dailyWordGoal', '0', { dailyWordGoal: 500 }],
    ['dailyWordGoal', 'many', { dailyWordGoal: 500 }],
    ['dailyWordGoal', '800', { dailyWordGoal: 800 }],
    ['monthlyWordGoal', '', { monthlyWordGoal: 15000 }],
    ['monthlyWordGoal', '30000', { monthlyWordGoal: 30000 }],
    ['aiModelMode', 'pro', { aiModelMode: 'pro' }],
    ['aiModelMode', 'PRO', { aiModelMode: 'balanced' }],
    ['aiConfiguration', '{broken', { aiConfiguration: defaultAiConfiguration() }],
    ['aiConfiguration', '{"provider":"custom","baseUrl":" https://x.test/v1 "}', { aiConfiguration: { provider: 'custom', baseUrl: 'https://x.test/v1' } }],
    ['bookshelfPreferences', '{"pinnedNovelIds":["novel-default","gone"],"sortMode":"created"}', { bookshelfPreferences: { pinnedNovelIds: ['novel-default'], sortMode: 'created' } }],
    ['bookshelfPreferences', 'nope', { bookshelfPreferences: { pinnedNovelIds: [], sortMode: 'recent' } }],
    ['proofreadingTerms:novel-default', '["林远",3,"苏晚"]', { proofreadingTermsByNovel: { 'novel-default': ['林远', '苏晚'] } }],
    ['proofreadingTerms:novel-default', '{"x":1}', { proofreadingTermsByNovel: { 'novel-default': [] } }],
    ['currentNovelId', 'missing-novel', { currentNovelId: 'novel-default' }],
  ])('reads the setting %s = %j as %j', async (key, value, expected) => {
    host.db.prepare('INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value').run(key, value);
    expect(await repository.load()).toMatchObject(expected);
  });

  it('answers the open novel with its chapters, volumes, revision, creative data and open chapter', async () => {
    // Created after the default novel, whose creation time is the database's clock.
    await repository.saveNovel(novel('n1', { createdAt: '2999-01-01T00:00:00.000Z' }));
    await repository.saveChapter(chapter('a', 'n1', { position: 0 }));
    await repository.saveChapter(chapter('b', 'n1', { position: 1, review: { totalScore: 88, oneLine: '好' }, outline: [{ title: 't', detail: 'd' }] }));
    await repository.saveNovelStructure({
      novelId: 'n1',
      expectedRevision: 0,
      volumes: [volume('v1', 'n1', 0)],
      chapters: [{ id: 'a', volumeId: null, position: 0 }, { id: 'b', volumeId: 'v1', position: 1 }],
    });
    await repository.saveCreativeData({ novelId: 'n1', outlineText: '大纲', outline: [], mindMapNodes: [], characters: [], plotCards: [], updatedAt: T1 });
    await repository.saveCurrentNovelId('n1');
    await repository.saveCurrentChapterId('b', 'n1');
    host.mirrorCalls.length = 0;

    const state = await repository.load();
    expect(state?.novels.map((n) => n.id)).toEqual(['novel-default', 'n1']);
    expect(state?.currentNovelId).toBe('n1');
    expect(state?.currentChapterId).toBe('b');
    expect(state?.structureRevisions).toEqual({ n1: 1 });
    expect(state?.volumes.map((v) => v.id)).toEqual(['v1']);
    expect(state?.chapters.map((c) => [c.id, c.volumeId, c.position])).toEqual([['a', null, 0], ['b', 'v1', 1]]);
    expect(state?.chapters[1]).toMatchObject({ review: { totalScore: 88, oneLine: '好' }, outline: [{ title: 't', detail: 'd' }] });
    expect(state?.creativeData).toEqual([{ novelId: 'n1', outlineText: '大纲', outline: [], mindMapNodes: [], characters: [], plotCards: [], updatedAt: T1 }]);
    await vi.waitFor(() => {
      expect(host.commandsNamed('ensure_novel_folder').map((args) => args.folderName)).toEqual(['我的小说', '书n1']);
      expect(host.commandsNamed('sync_chapter_file').map((args) => [args.title, args.position])).toEqual([['章a', 0], ['章b', 1]]);
    });
  });

  it('catches up every chapter file of the open novel in the form the book reads, files of an older form included', async () => {
    await repository.saveNovel(novel('n1'));
    await repository.saveChapter(chapter('a', 'n1', { content: '<p>元宵节的晚上，</p><p>弟弟指着天边。</p>' }));
    await repository.saveCurrentNovelId('n1');
    host.mirrorCalls.length = 0;
    await repository.load();
    await vi.waitFor(() => expect(host.commandsNamed('sync_chapter_file').map((args) => args.content)).toEqual(['元宵节的晚上，\n\n弟弟指着天边。']));
  });

  it('answers before the mirror has caught up, and a save made meanwhile reaches the file last', async () => {
    await seedNovel();
    await repository.saveCurrentNovelId('n1');
    const catchUp = host.holdAnswer((name, [args]) => name === 'sync_chapter_file' && (args as { title?: string }).title === '章a');

    const state = await repository.load();
    expect(state?.chapters.map((c) => c.id)).toEqual(['a', 'b', 'c']);
    await catchUp.reached;
    const saved = repository.saveChapter({ ...state!.chapters[0]!, content: '<p>新的一段</p>' });
    await vi.waitFor(() => expect(storedContent('a')).toBe('<p>新的一段</p>'));
    catchUp.release();
    await saved;

    const syncsOfA = host.commandsNamed('sync_chapter_file').filter((args) => args.title === '章a');
    expect(syncsOfA.map((args) => args.content)).toEqual(['a', '新的一段']);
    expect(host.commandsNamed('sync_chapter_file').map((args) => args.title)).toEqual(['章a', '章b', '章c', '章a']);
  });

  it('falls back to the first chapter when the remembered one is gone, and reads the legacy cast', async () => {
    await seedNovel();
    await repository.saveCurrentNovelId('n1');
    await repository.saveCurrentChapterId('gone', 'n1');
    host.db.exec(`INSERT INTO characters (name, traits, relationships) VALUES ('甲', '["勇"]', ''), ('乙', 'bad', '[1]')`);
    const state = await repository.load();
    expect(state?.currentChapterId).toBe('a');
    expect(state?.characters).toEqual([
      { name: '甲', traits: ['勇'], relationships: [] },
      { name: '乙', traits: [], relationships: [1] },
    ]);
  });

  it('goes on past mirror failures with a console warning', async () => {
    await seedNovel();
    await repository.saveCurrentNovelId('n1');
    host.failCommand('ensure_novel_folder', '无法创建小说文件夹：disk full');
    host.failCommand('sync_chapter_file', '无法写入章节文件：disk full');
    const state = await repository.load();
    expect(state?.chapters).toHaveLength(3);
    await vi.waitFor(() => {
      expect(warn).toHaveBeenCalledWith('无法创建小说文件夹：书n1', '无法创建小说文件夹：disk full');
      expect(warn).toHaveBeenCalledWith('无法同步章节文件：章c', '无法写入章节文件：disk full');
    });
    expect(warn).toHaveBeenCalledWith('无法同步章节文件：章b', '无法写入章节文件：disk full');
  });

  // A long novel's chapters are read in several statements; together they answer what one would.
  // Long texts cross the bridge apart from the rows' JSON: quotes, backslashes, control characters,
  // emoji and a lone surrogate come back as stored.
  const partsOf = (count: number) => Math.ceil(count / CHAPTERS_PER_READ_PART);
  const awkward = (i: number) => `<p>${i} “引号” "quote" \\ 反斜杠 \n\t\u0001 😀 \ud800 </p>`.repeat(20);
  it.each([
    ['an empty novel', 0, 1],
    ['a short novel, in one statement', CHAPTERS_READ_IN_PARTS_FROM - 1, 1],
    ['exactly the first length read in parts', CHAPTERS_READ_IN_PARTS_FROM, partsOf(CHAPTERS_READ_IN_PARTS_FROM)],
    ['one past the first length read in parts', CHAPTERS_READ_IN_PARTS_FROM + 1, partsOf(CHAPTERS_READ_IN_PARTS_FROM + 1)],
    ['a count the parts do not divide evenly', CHAPTERS_PER_READ_PART * 4 + 3, 5],
  ])('reads the chapters of %s in their stored order', async (_case, count, statements) => {
    const insert = host.db.prepare(
      "INSERT INTO chapters (id, novel_id, title, content, position, created_at, updated_at) VALUES (?, 'novel-default', ?, ?, ?, ?, ?)",
    );
    // Places out of insertion order, some shared by two chapters, one below zero.
    for (let i = 0; i < count; i += 1) {
      const position = i === 7 ? -3 : (i * 37) % Math.max(1, count - 5);
      insert.run(`c${i}`, `章${i}`, i % 40 === 0 ? awkward(i) : `<p>${i}</p>`, position, T0, T0);
    }
    host.statements.length = 0;
    const state = await repository.load();
    const stored = host.all<{ id: string; content: string }>(
      "SELECT id, content FROM chapters WHERE novel_id = 'novel-default' ORDER BY position ASC",
    );
    expect(stored).toHaveLength(count);
    expect(state?.chapters.map((c) => c.id)).toEqual(stored.map((row) => row.id));
    expect(state?.chapters.map((c) => c.content)).toEqual(stored.map((row) => row.content));
    if (count > 3) {
      expect(state?.chapters.find((c) => c.id === 'c3')).toMatchObject({ id: 'c3', title: '章3', content: '<p>3</p>', novelId: 'novel-default' });
      expect(state?.chapters.find((c) => c.id === 'c0')?.content).toContain('"quote" \\ 反斜杠 \n\t\u0001 😀 ');
    }
    const reads = host.statements.filter((query) => query === SQL.chaptersOfNovel || query === SQL.chaptersOfNovelPart);
    expect(reads).toHaveLength(statements);
  });
});

describe('saveChapter', () => {
  it.each([
    ['a chapter without a position after position 4 takes 5', [0, 1, 2, 3, 4], undefined, 5],
    ['the first chapter of an empty novel takes 0', [], undefined, 0],
    ['a new chapter keeps the position it carries', [0, 1], 7, 7],
  ])('%s', async (_name, existing, carried, expected) => {
    await repository.saveNovel(novel('n1'));
    for (const position of existing) await repository.saveChapter(chapter(`old${position}`, 'n1', { position }));
    host.mirrorCalls.length = 0;
    const fresh = chapter('new', 'n1');
    (fresh as { position?: number }).position = carried;
    await repository.saveChapter(fresh);
    expect(host.all('SELECT position FROM chapters WHERE id = ?', 'new')).toEqual([{ position: expected }]);
    expect(host.commandsNamed('sync_chapter_file')).toEqual([
      { folderName: '书n1', novelName: '书n1', title: '章new', content: 'new', position: expected },
    ]);
  });

  it('gives chapters saved at the same moment without positions distinct places', async () => {
    await repository.saveNovel(novel('n1'));
    const fresh = ['p', 'q', 'r', 's'].map((id) => {
      const record = chapter(id, 'n1');
      delete (record as { position?: number }).position;
      return record;
    });
    await Promise.all(fresh.map((record) => repository.saveChapter(record)));
    expect(host.all('SELECT id, position FROM chapters ORDER BY position')).toEqual(
      ['p', 'q', 'r', 's'].map((id, position) => ({ id, position })),
    );
  });

  it('keeps a stored chapter’s position, volume and creation time whatever the record says', async () => {
    await seedNovel();
    await repository.saveChapter(chapter('b', 'n1', { position: 9, volumeId: 'v9', createdAt: T1, content: '<p>改</p>', updatedAt: T1 }));
    expect(host.all('SELECT position, volume_id, created_at, content, updated_at FROM chapters WHERE id = ?', 'b')).toEqual([
      { position: 1, volume_id: null, created_at: T0, content: '<p>改</p>', updated_at: T1 },
    ]);
    expect(host.commandsNamed('sync_chapter_file')[0]).toMatchObject({ position: 1, content: '改' });
  });

  it('sends the chapter to the mirror as the book reads: a line per paragraph, headings on their own lines', async () => {
    await repository.saveNovel(novel('n1'));
    await repository.saveChapter(chapter('a', 'n1', { content: '<h2>楔子：雨</h2><p>元宵节的晚上，</p><p>弟弟指着<br>天边。&nbsp;</p>' }));
    expect(host.commandsNamed('sync_chapter_file')[0]?.content).toBe('楔子：雨\n\n元宵节的晚上，\n\n弟弟指着\n天边。');
  });

  it('with the mirror free, sends the row and its file as one call, and a rename waits for both', async () => {
    await seedNovel();
    const row = host.holdAnswer((query) => query === SQL.upsertChapterWithNovel);
    const autosave = repository.saveChapter(chapter('b', 'n1', { content: '<p>旧名下</p>', updatedAt: T1 }));
    await row.reached;
    const renamed = repository.renameNovel(novel('n1', { name: '新名', folderName: '新名' }));
    for (let turn = 0; turn < 5; turn += 1) await new Promise((resolve) => setTimeout(resolve, 0));
    // One statement, no separate read of the novel; the rename has sent nothing yet.
    expect(host.statements.slice(-1)).toEqual([SQL.upsertChapterWithNovel]);
    expect(host.mirrorCalls.map((call) => call.command)).toEqual(['sync_chapter_file']);
    row.release();
    await Promise.all([autosave, renamed]);
    expect(host.mirrorCalls.map((call) => call.command)).toEqual(['sync_chapter_file', 'rename_novel_folder']);
    expect(host.commandsNamed('sync_chapter_file')[0]).toMatchObject({
      folderName: novel('n1').folderName,
      novelName: novel('n1').name,
      title: chapter('b', 'n1').title,
      content: '旧名下',
      position: 1,
    });
  });

  it('writes no file when the row fails, and none for a chapter without a stored novel', async () => {
    await seedNovel();
    host.failStatements((query) => query === SQL.upsertChapterWithNovel, 'disk I/O error');
    await expect(repository.saveChapter(chapter('b', 'n1', { content: '<p>失败</p>', updatedAt: T1 }))).rejects.toThrow('disk I/O error');
    const fresh = new FakeSqlHost().install();
    try {
      const alone = await SqliteRepository();
      await alone.saveChapter(chapter('x', 'no-such-novel', { content: '<p>孤章</p>' }));
      expect(fresh.all('SELECT content FROM chapters')).toEqual([{ content: '<p>孤章</p>' }]);
      expect(fresh.mirrorCalls).toEqual([]);
    } finally {
      fresh.uninstall();
      host.install();
    }
    expect(host.mirrorCalls).toEqual([]);
  });

  it('with the mirror busy, sends the novel read beside the row, and reads it again when the folder was renamed meanwhile', async () => {
    await seedNovel();
    const busy = host.holdAnswer((name) => name === 'ensure_novel_folder');
    const novelSaved = repository.saveNovel(novel('n2'));
    await busy.reached;
    const row = host.holdAnswer((query) => query === SQL.upsertChapter);
    const autosave = repository.saveChapter(chapter('b', 'n1', { content: '<p>新名下</p>', updatedAt: T1 }));
    await row.reached;
    await new Promise((resolve) => setTimeout(resolve, 0));
    // The novel went out before the row's answer came back.
    expect(host.statements.slice(-2)).toEqual([SQL.novelById, SQL.upsertChapter]);
    const renamed = repository.renameNovel(novel('n1', { name: '新名', folderName: '新名' }));
    busy.release();
    await Promise.all([novelSaved, renamed]);
    row.release();
    await autosave;
    expect(host.commandsNamed('sync_chapter_file').at(-1)).toMatchObject({ folderName: '新名', novelName: '新名', content: '新名下' });
  });

  it('stays saved and successful when the chapter file cannot be written', async () => {
    await repository.saveNovel(novel('n1'));
    host.failCommand('sync_chapter_file', '无法写入章节文件：denied');
    await expect(repository.saveChapter(chapter('a', 'n1', { content: '<p>留下</p>' }))).resolves.toBeUndefined();
    expect(storedContent('a')).toBe('<p>留下</p>');
    expect(warn).toHaveBeenCalledWith('SQLite 已保存，但章节 Markdown 同步失败。', '无法写入章节文件：denied');
  });

  it('stores JSON columns and reads them back as records', async () => {
    await repository.saveNovel(novel('n1'));
    const history = [{ id: 'h1', kind: 'polish', label: '润色', content: '结果', contentSignature: '2-x', createdAt: T1 }];
    await repository.saveChapter(
      chapter('a', 'n1', { eventCards: [{ character: '林', event: '离家', type: '转折', impact: '大' }], aiHistory: history as Chapter['aiHistory'] }),
    );
    expect(host.all('SELECT review, ai_history FROM chapters')).toEqual([{ review: '', ai_history: JSON.stringify(history) }]);
    const payload = await repository.loadNovel('n1');
    expect(payload.chapters[0]).toMatchObject({ review: null, aiHistory: history, eventCards: [{ character: '林' }] });
  });
});

describe('saveNovelStructure', () => {
  const order = (ids: string[], volumeOf: Record<string, string> = {}) =>
    ids.map((id, position) => ({ id, volumeId: volumeOf[id] ?? null, position }));

  it('applies the new order, stores the revision plus one and rewrites the mirror', async () => {
    await seedNovel();
    const saved = await repository.saveNovelStructure({
      novelId: 'n1',
      expectedRevision: 0,
      volumes: [volume('v1', 'n1', 0)],
      chapters: order(['c', 'a', 'b'], { a: 'v1', b: 'v1' }),
    });
    expect(saved.revision).toBe(1);
    expect(Number.isNaN(Date.parse(saved.updatedAt))).toBe(false);
    expect(host.all("SELECT value FROM settings WHERE key = 'structureRevision:n1'")).toEqual([{ value: '1' }]);
    expect(host.all('SELECT id, volume_id, position FROM chapters ORDER BY position')).toEqual([
      { id: 'c', volume_id: null, position: 0 },
      { id: 'a', volume_id: 'v1', position: 1 },
      { id: 'b', volume_id: 'v1', position: 2 },
    ]);
    expect(host.all('SELECT id, novel_id, position FROM volumes')).toEqual([{ id: 'v1', novel_id: 'n1', position: 0 }]);
    expect(host.mirrorCalls.map((call) => [call.command, call.args.title ?? call.args.chapterCount, call.args.position])).toEqual([
      ['sync_chapter_file', '章c', 0],
      ['sync_chapter_file', '章a', 1],
      ['sync_chapter_file', '章b', 2],
      ['prune_chapter_files', 3, undefined],
    ]);
    expect(host.statements).not.toContain('ROLLBACK');

    const again = await repository.saveNovelStructure({ novelId: 'n1', expectedRevision: 1, volumes: [], chapters: order(['a', 'b', 'c']) });
    expect(again.revision).toBe(2);
    expect(host.all('SELECT id FROM volumes')).toEqual([]);
  });

  it.each([
    ['a stale revision', 3, ['a', 'b', 'c'], STRUCTURE_CONFLICT_MESSAGE],
    ['a missing chapter', 0, ['a', 'b'], CHAPTER_SET_CHANGED_MESSAGE],
    ['an added chapter', 0, ['a', 'b', 'c', 'd'], CHAPTER_SET_CHANGED_MESSAGE],
    ['another chapter in place of one', 0, ['a', 'b', 'x'], CHAPTER_SET_CHANGED_MESSAGE],
    ['a repeated chapter in place of one', 0, ['a', 'b', 'b'], CHAPTER_SET_CHANGED_MESSAGE],
  ])('refuses %s with StructureConflictError and changes nothing', async (_name, expectedRevision, ids, message) => {
    await seedNovel();
    const before = structureSnapshot();
    const refused = repository.saveNovelStructure({ novelId: 'n1', expectedRevision, volumes: [volume('v1', 'n1', 0)], chapters: order(ids) });
    await expect(refused).rejects.toBeInstanceOf(StructureConflictError);
    await expect(refused).rejects.toThrow(message);
    expect(structureSnapshot()).toEqual(before);
    expect(host.statements.at(-1)).toBe('ROLLBACK');
    expect(host.mirrorCalls).toEqual([]);
  });

  it('refuses a second save based on the same revision', async () => {
    await seedNovel();
    const update = { novelId: 'n1', expectedRevision: 0, volumes: [], chapters: order(['a', 'b', 'c']) };
    await repository.saveNovelStructure(update);
    await expect(repository.saveNovelStructure(update)).rejects.toThrow(STRUCTURE_CONFLICT_MESSAGE);
  });

  it('persists an autosave issued while a structure save is mid-transaction and then conflicts', async () => {
    await seedNovel();
    const begun = host.holdAnswer((query) => query === 'BEGIN IMMEDIATE');
    const structure = repository.saveNovelStructure({ novelId: 'n1', expectedRevision: 5, volumes: [], chapters: order(['c', 'b', 'a']) });
    const refused = expect(structure).rejects.toBeInstanceOf(StructureConflictError);
    await begun.reached;
    const autosave = repository.saveChapter(chapter('b', 'n1', { content: '<p>自动保存的新文字</p>', updatedAt: T1 }));
    // Give the autosave every chance to reach the host while the transaction is open.
    for (let turn = 0; turn < 20; turn += 1) await new Promise((resolve) => setTimeout(resolve, 0));
    begun.release();
    await refused;
    await autosave;
    expect(storedContent('b')).toBe('<p>自动保存的新文字</p>');
    expect(host.statements.indexOf('ROLLBACK')).toBeLessThan(host.statements.lastIndexOf(SQL.upsertChapterWithNovel));
    expect(host.all("SELECT value FROM settings WHERE key = 'structureRevision:n1'")).toEqual([]);
  });

  it('keeps statements of other members out of a transaction that succeeds', async () => {
    await seedNovel();
    const begun = host.holdAnswer((query) => query === 'BEGIN IMMEDIATE');
    const structure = repository.saveNovelStructure({ novelId: 'n1', expectedRevision: 0, volumes: [], chapters: order(['c', 'b', 'a']) });
    await begun.reached;
    const others = Promise.all([
      repository.saveWritingGoals(1000, 20000),
      repository.saveInspirationCard({ id: 'i1', title: '灵感', content: '', createdAt: T0, updatedAt: T0 }),
    ]);
    for (let turn = 0; turn < 20; turn += 1) await new Promise((resolve) => setTimeout(resolve, 0));
    begun.release();
    await Promise.all([structure, others]);
    const inside = host.statements.slice(host.statements.indexOf('BEGIN IMMEDIATE'), host.statements.indexOf('COMMIT'));
    expect(inside.filter((query) => query.includes("'dailyWordGoal'") || query === SQL.upsertInspirationCard)).toEqual([]);
    expect(host.all("SELECT value FROM settings WHERE key = 'dailyWordGoal'")).toEqual([{ value: '1000' }]);
  });

  it('leaves the newest text in the chapter file when an autosave lands while the files are rewritten', async () => {
    await seedNovel();
    const firstFile = host.holdAnswer((label) => label === 'sync_chapter_file');
    const structure = repository.saveNovelStructure({ novelId: 'n1', expectedRevision: 0, volumes: [], chapters: order(['c', 'a', 'b']) });
    await firstFile.reached;
    const autosave = repository.saveChapter(chapter('b', 'n1', { content: '<p>新的</p>', updatedAt: T1 }));
    for (let turn = 0; turn < 20; turn += 1) await new Promise((resolve) => setTimeout(resolve, 0));
    firstFile.release();
    await Promise.all([structure, autosave]);
    expect(storedContent('b')).toBe('<p>新的</p>');
    expect(host.commandsNamed('sync_chapter_file').filter((args) => args.title === '章b').at(-1)).toMatchObject({ content: '新的', position: 2 });
  });

  it('rolls back and fails when COMMIT fails', async () => {
    await seedNovel();
    const before = structureSnapshot();
    host.failStatements((query) => query === 'COMMIT', 'database is locked');
    await expect(
      repository.saveNovelStructure({ novelId: 'n1', expectedRevision: 0, volumes: [volume('v1', 'n1', 0)], chapters: order(['c', 'b', 'a']) }),
    ).rejects.toThrow('database is locked');
    expect(host.statements.at(-1)).toBe('ROLLBACK');
    expect(structureSnapshot()).toEqual(before);
  });

  it('a failing chapter update rolls the whole change back, the new volumes too', async () => {
    await seedNovel();
    const before = structureSnapshot();
    host.failStatements((query) => query === SQL.moveChapters, 'disk I/O error');
    await expect(
      repository.saveNovelStructure({ novelId: 'n1', expectedRevision: 0, volumes: [volume('v1', 'n1', 0)], chapters: order(['c', 'b', 'a']) }),
    ).rejects.toThrow('disk I/O error');
    expect(host.statements.slice(host.statements.lastIndexOf(SQL.moveChapters) + 1)).toEqual(['ROLLBACK']);
    expect(structureSnapshot()).toEqual(before);
    expect(host.commandsNamed('sync_chapter_file')).toEqual([]);
  });

  it('answers success with a warning when reading back after a successful COMMIT fails', async () => {
    await seedNovel();
    let committed = false;
    host.failStatements((query) => {
      if (query === 'COMMIT') committed = true;
      return committed && query === SQL.novelById;
    }, 'disk I/O error');
    const saved = await repository.saveNovelStructure({ novelId: 'n1', expectedRevision: 0, volumes: [], chapters: order(['c', 'b', 'a']) });
    expect(saved.revision).toBe(1);
    expect(host.statements).not.toContain('ROLLBACK');
    expect(host.all("SELECT value FROM settings WHERE key = 'structureRevision:n1'")).toEqual([{ value: '1' }]);
    expect(warn).toHaveBeenCalledWith('目录已保存，但章节 Markdown 顺序同步失败。', expect.objectContaining({ message: 'disk I/O error' }));
  });

  it('only warns when the chapter files cannot be rewritten or pruned', async () => {
    await seedNovel();
    host.failCommand('sync_chapter_file', 'sync failed');
    host.failCommand('prune_chapter_files', 'prune failed');
    await expect(repository.saveNovelStructure({ novelId: 'n1', expectedRevision: 0, volumes: [], chapters: order(['c', 'a', 'b']) })).resolves.toMatchObject({ revision: 1 });
    expect(host.commandsNamed('sync_chapter_file')).toHaveLength(3);
    expect(warn).toHaveBeenCalledWith('目录已保存，但章节 Markdown 顺序同步失败。', 'sync failed');
    expect(warn).toHaveBeenCalledWith('目录已保存，但旧章节 Markdown 清理失败。', 'prune failed');
  });

  it('rewrites the chapter files in one command per batch, and warns for each chapter of a batch that fails', async () => {
    await seedNovel();
    host.mirrorCalls.length = 0;
    await repository.saveNovelStructure({ novelId: 'n1', expectedRevision: 0, volumes: [], chapters: order(['b', 'c', 'a']) });
    expect(host.batchSizes).toEqual([3]);
    expect(host.commandsNamed('sync_chapter_file').map((args) => [args.title, args.position])).toEqual([['章b', 0], ['章c', 1], ['章a', 2]]);

    warn.mockClear();
    host.failCommand('sync_chapter_files', '无法读取章节文件夹：denied');
    await repository.saveNovelStructure({ novelId: 'n1', expectedRevision: 1, volumes: [], chapters: order(['a', 'b', 'c']) });
    expect(warn.mock.calls.filter(([message]) => message === '目录已保存，但章节 Markdown 顺序同步失败。')).toHaveLength(3);
  });
});

describe('novels', () => {
  it('saveNovel stores the row and creates the folder; a failing folder fails the member with the host’s text', async () => {
    await repository.saveNovel(novel('n1', { projectType: 'shortStory', coverImage: 'data:image/png;base64,AA' }));
    expect(host.all('SELECT project_type, cover_image FROM novels WHERE id = ?', 'n1')).toEqual([
      { project_type: 'shortStory', cover_image: 'data:image/png;base64,AA' },
    ]);
    host.failCommand('ensure_novel_folder', '无法创建小说文件夹：denied');
    await expect(repository.saveNovel(novel('n2'))).rejects.toThrow('无法创建小说文件夹：denied');
    expect(host.all('SELECT id FROM novels WHERE id = ?', 'n2')).toHaveLength(1);
  });

  it('renameNovel sends no mirror command for a cover change', async () => {
    await repository.saveNovel(novel('n1'));
    host.mirrorCalls.length = 0;
    await repository.renameNovel(novel('n1', { coverImage: 'data:image/png;base64,BB', updatedAt: T1 }));
    expect(host.mirrorCalls).toEqual([]);
    expect(host.all('SELECT cover_image, updated_at FROM novels WHERE id = ?', 'n1')).toEqual([{ cover_image: 'data:image/png;base64,BB', updated_at: T1 }]);
  });

  it('renameNovel renames the folder first and leaves the row when that fails', async () => {
    await repository.saveNovel(novel('n1'));
    host.mirrorCalls.length = 0;
    await repository.renameNovel(novel('n1', { name: '新名', folderName: '新名' }));
    expect(host.commandsNamed('rename_novel_folder')).toEqual([{ oldFolderName: '书n1', newFolderName: '新名', novelName: '新名' }]);
    host.failCommand('rename_novel_folder', '目标小说文件夹已经存在，请换一个小说名。');
    await expect(repository.renameNovel(novel('n1', { name: '第三', folderName: '第三' }))).rejects.toThrow('目标小说文件夹已经存在，请换一个小说名。');
    expect(host.all('SELECT name, folder_name FROM novels WHERE id = ?', 'n1')).toEqual([{ name: '新名', folder_name: '新名' }]);
  });

  it('deleteNovel archives the folder, then removes the novel and everything of it, and nothing else', async () => {
    await seedNovel();
    await repository.saveNovel(novel('n2'));
    await repository.saveChapter(chapter('z', 'n2'));
    await repository.saveNovelStructure({ novelId: 'n1', expectedRevision: 0, volumes: [volume('v1', 'n1', 0)], chapters: [{ id: 'a', volumeId: 'v1', position: 0 }, { id: 'b', volumeId: null, position: 1 }, { id: 'c', volumeId: null, position: 2 }] });
    await repository.saveCreativeData({ novelId: 'n1', outlineText: '', outline: [], mindMapNodes: [], characters: [], plotCards: [], updatedAt: T0 });
    await repository.saveCurrentNovelId('n1');
    await repository.saveCurrentChapterId('a', 'n1');
    await repository.saveProofreadingTerms('n1', ['词']);
    await repository.saveParagraphIndent('n1', true);
    await repository.saveParagraphIndent('n2', true);
    host.mirrorCalls.length = 0;

    await repository.deleteNovel(novel('n1'));
    expect(host.mirrorCalls).toEqual([{ command: 'archive_novel_folder', args: { folderName: '书n1' } }]);
    expect(host.all('SELECT id FROM novels ORDER BY id')).toEqual([{ id: 'n2' }, { id: 'novel-default' }]);
    expect(host.all('SELECT id FROM chapters')).toEqual([{ id: 'z' }]);
    expect(host.all('SELECT id FROM volumes')).toEqual([]);
    expect(host.all('SELECT novel_id FROM novel_creative_data')).toEqual([]);
    expect(host.all('SELECT key FROM settings ORDER BY key')).toEqual([{ key: 'aiModelMode' }, { key: 'paragraphIndent:n2' }]);
  });

  it('deleteNovel deletes nothing when the folder cannot be archived', async () => {
    await seedNovel();
    await repository.saveCurrentNovelId('n1');
    host.failCommand('archive_novel_folder', '无法把小说移入塔姆塞回收站：busy');
    const before = structureSnapshot();
    await expect(repository.deleteNovel(novel('n1'))).rejects.toThrow('无法把小说移入塔姆塞回收站：busy');
    expect(structureSnapshot()).toEqual(before);
    expect(host.all('SELECT id FROM novels WHERE id = ?', 'n1')).toHaveLength(1);
    expect(host.statements).not.toContain('BEGIN IMMEDIATE');
  });

  it('deleteNovel rolls back every deletion when one fails', async () => {
    await seedNovel();
    host.failStatements((query) => query === SQL.deleteNovel, 'constraint failed');
    const before = structureSnapshot();
    await expect(repository.deleteNovel(novel('n1'))).rejects.toThrow('constraint failed');
    expect(structureSnapshot()).toEqual(before);
  });
});

describe('a new work with its contents', () => {
  const isChapterInsert = (query: string) => query.startsWith(INSERT_CHAPTERS_START);
  /** A new work n9 of `count` chapters, the first two in volume w1. */
  function newWork(count: number, text = (index: number) => `<p>第${index}章的正文</p>`) {
    const volumes = [volume('w1', 'n9', 0)];
    const chapters = Array.from({ length: count }, (_, index) =>
      chapter(`n9-${index}`, 'n9', { position: index, volumeId: index < 2 ? 'w1' : null, content: text(index) }),
    );
    return { work: novel('n9'), contents: { volumes, chapters, paragraphIndent: true } };
  }

  it('stores the novel, its volumes, chapters, first revision and indent in one transaction, the mirror after it', async () => {
    const { work, contents } = newWork(3);
    const progress: number[][] = [];
    const saved = await repository.saveNovel(work, { ...contents, onProgress: (stored, total) => progress.push([stored, total]) });
    expect(saved).toMatchObject({ revision: 1 });
    expect(progress).toEqual([[3, 3]]);
    expect(host.all('SELECT id, title, volume_id, position, content, outline, ai_history FROM chapters WHERE novel_id = ? ORDER BY rowid', 'n9')).toEqual(
      contents.chapters.map((entry, index) => ({
        id: entry.id,
        title: entry.title,
        volume_id: index < 2 ? 'w1' : null,
        position: index,
        content: entry.content,
        outline: '[]',
        ai_history: '[]',
      })),
    );
    expect(host.all('SELECT id, title, position FROM volumes WHERE novel_id = ?', 'n9')).toEqual([{ id: 'w1', title: '卷w1', position: 0 }]);
    expect(host.all("SELECT key, value FROM settings WHERE key LIKE '%:n9' ORDER BY key")).toEqual([
      { key: 'paragraphIndent:n9', value: 'true' },
      { key: 'structureRevision:n9', value: '1' },
    ]);
    const transaction = host.statements.slice(host.statements.indexOf('BEGIN IMMEDIATE'));
    expect(transaction.at(-1)).toBe('COMMIT');
    expect(transaction.filter(isChapterInsert)).toHaveLength(1);
    // Read back through the repository as the desk reads it.
    expect((await repository.loadNovel('n9')).chapters.map((entry) => entry.content)).toEqual(contents.chapters.map((entry) => entry.content));
    await vi.waitFor(() => expect(host.commandsNamed('sync_chapter_file')).toHaveLength(3));
    expect(host.commandsNamed('sync_chapter_file')[0]).toMatchObject({ folderName: '书n9', position: 0, content: '第0章的正文' });
  });

  it('a long work goes in a few statements, and the progress follows each', async () => {
    const { work, contents } = newWork(450);
    const progress: number[] = [];
    await repository.saveNovel(work, { ...contents, onProgress: (stored) => progress.push(stored) });
    expect(host.all<{ count: number }>('SELECT count(*) AS count FROM chapters WHERE novel_id = ?', 'n9')[0]?.count).toBe(450);
    expect(host.statements.filter(isChapterInsert).length).toBe(progress.length);
    expect(progress.length).toBeGreaterThan(1);
    expect(progress.length).toBeLessThan(10);
    expect(progress.at(-1)).toBe(450);
    expect([...progress].sort((a, b) => a - b)).toEqual(progress);
    // Its files follow in batches, one command at a time.
    await vi.waitFor(() => expect(host.commandsNamed('sync_chapter_file')).toHaveLength(450));
    expect(host.batchSizes.length).toBeGreaterThan(1);
  });

  it('a failing statement leaves nothing of the work, on disk either', async () => {
    const { work, contents } = newWork(3);
    host.mirrorCalls.length = 0;
    host.failStatements((query) => query === SQL.upsertKeyedSetting, 'database or disk is full');
    await expect(repository.saveNovel(work, contents)).rejects.toThrow('database or disk is full');
    expect(host.all('SELECT id FROM novels WHERE id = ?', 'n9')).toEqual([]);
    expect(host.all('SELECT id FROM chapters WHERE novel_id = ?', 'n9')).toEqual([]);
    expect(host.all('SELECT id FROM volumes WHERE novel_id = ?', 'n9')).toEqual([]);
    expect(host.statements.at(-1)).toBe('ROLLBACK');
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(host.mirrorCalls).toEqual([]);
  });

  it('an autosave arriving meanwhile waits for the commit instead of running inside it', async () => {
    await seedNovel();
    const { work, contents } = newWork(3);
    const held = host.holdAnswer(isChapterInsert);
    const importing = repository.saveNovel(work, contents);
    await held.reached;
    const typing = repository.saveChapter(chapter('a', 'n1', { content: '<p>新写的</p>' }));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(storedContent('a')).toBe('<p>a</p>');
    held.release();
    await Promise.all([importing, typing]);
    expect(storedContent('a')).toBe('<p>新写的</p>');
    expect(host.statements.indexOf('COMMIT')).toBeLessThan(host.statements.lastIndexOf(SQL.upsertChapterWithNovel));
  });
});

describe('deleteChapter', () => {
  it('removes the row and the file of its stored position; a failing file only warns', async () => {
    await seedNovel();
    await repository.deleteChapter('b');
    expect(host.commandsNamed('delete_chapter_file')).toEqual([{ folderName: '书n1', position: 1 }]);
    expect(host.all('SELECT id, position FROM chapters ORDER BY position')).toEqual([{ id: 'a', position: 0 }, { id: 'c', position: 2 }]);
    host.failCommand('delete_chapter_file', '无法删除章节文件：busy');
    await repository.deleteChapter('c');
    expect(host.all('SELECT id FROM chapters')).toEqual([{ id: 'a' }]);
    expect(warn).toHaveBeenCalledWith('章节已从 SQLite 删除，但 Markdown 文件清理失败。', '无法删除章节文件：busy');
    host.mirrorCalls.length = 0;
    await repository.deleteChapter('never-stored');
    expect(host.mirrorCalls).toEqual([]);
  });
});

describe('other records and settings', () => {
  it('round-trips cards, records, goals, modes and configurations', async () => {
    await repository.saveInspirationCard({ id: 'i1', title: '旧', content: '一', createdAt: T0, updatedAt: T0 });
    await repository.saveInspirationCard({ id: 'i2', title: '新', content: '二', createdAt: T0, updatedAt: T1 });
    await repository.saveInspirationCard({ id: 'i1', title: '旧改', content: '一改', createdAt: T1, updatedAt: T0 });
    await repository.saveWritingRecord({ id: 'writing-2024-05-01', date: '2024-05-01', words: 10, minutes: 2 });
    await repository.saveWritingRecord({ id: 'writing-2024-05-01', date: '2099-01-01', words: 30, minutes: 5 });
    await repository.saveWritingGoals(1200, 36000);
    await repository.saveAiModelMode('pro');
    await repository.saveAiConfiguration({ provider: 'ollama', baseUrl: '', automaticModel: ' a ', qualityModel: '' });
    await repository.saveBookshelfPreferences({ pinnedNovelIds: ['novel-default', 'bad id!'], sortMode: 'name' });
    const state = await repository.load();
    expect(state?.inspirationCards.map((card) => [card.id, card.title, card.createdAt])).toEqual([['i2', '新', T0], ['i1', '旧改', T0]]);
    expect(state?.writingRecords).toEqual([{ id: 'writing-2024-05-01', date: '2024-05-01', words: 30, minutes: 5 }]);
    expect(state).toMatchObject({ dailyWordGoal: 1200, monthlyWordGoal: 36000, aiModelMode: 'pro' });
    expect(state?.aiConfiguration).toEqual({ provider: 'ollama', baseUrl: 'http://127.0.0.1:11434/v1/chat/completions', automaticModel: 'a', qualityModel: 'qwen3:14b' });
    expect(state?.bookshelfPreferences).toEqual({ pinnedNovelIds: ['novel-default'], sortMode: 'name' });
    await repository.deleteInspirationCard('i2');
    expect(host.all('SELECT id FROM inspiration_cards')).toEqual([{ id: 'i1' }]);
  });

  it('builds library summaries from every novel’s chapters', async () => {
    await seedNovel();
    const summaries = await repository.loadLibrarySummaries('zh-CN');
    expect(summaries.n1).toMatchObject({ chapterCount: 3, totalWords: 3 });
    expect(summaries['novel-default']).toMatchObject({ chapterCount: 0 });
  });

  it('does not read the chapters of a work whose totals are given, and answers the same summaries', async () => {
    await seedNovel();
    const read = await repository.loadLibrarySummaries('zh-CN');
    const rows = host.all<Chapter>("SELECT id, title, content, updated_at as updatedAt FROM chapters WHERE novel_id = 'n1'");
    const known = { n1: chapterTotals(rows, (row) => countWords(row.content)) };
    const before = host.statements.length;
    expect(await repository.loadLibrarySummaries('zh-CN', known)).toEqual(read);
    expect(host.statements.slice(before)).not.toContain(SQL.chapterSummaries);
    expect(host.statements.slice(before)).toContain(SQL.chapterSummariesOfOtherNovels);
  });

  it('replaces the legacy cast in one step', async () => {
    await repository.saveCharacters([{ name: '甲', traits: ['x'], relationships: [] }]);
    host.failStatements((query, values) => query === SQL.insertLegacyCharacter && values[0] === '丙', 'too big');
    await expect(repository.saveCharacters([{ name: '乙', traits: [], relationships: [] }, { name: '丙', traits: [], relationships: [] }])).rejects.toThrow('too big');
    expect(host.all('SELECT name FROM characters')).toEqual([{ name: '甲' }]);
  });
});

describe('prepareForRelocation', () => {
  it('lets earlier statements finish, checkpoints, closes, and refuses every later statement', async () => {
    await seedNovel();
    const pending = repository.saveChapter(chapter('a', 'n1', { content: '<p>最后一笔</p>' }));
    await repository.prepareForRelocation();
    await pending;
    expect(storedContent('a')).toBe('<p>最后一笔</p>');
    expect(host.statements.at(-1)).toBe('PRAGMA wal_checkpoint(TRUNCATE)');
    await expect(repository.saveChapter(chapter('a', 'n1'))).rejects.toThrow(DATABASE_CLOSED_MESSAGE);
    await expect(repository.loadNovel('n1')).rejects.toThrow(DATABASE_CLOSED_MESSAGE);
  });

  it('waits for the mirror catch-up of a load before closing', async () => {
    await seedNovel();
    await repository.saveCurrentNovelId('n1');
    const lastFile = host.holdAnswer((name, [args]) => name === 'sync_chapter_file' && (args as { title?: string }).title === '章c');
    await repository.load();
    await lastFile.reached;
    let closed = false;
    const preparing = repository.prepareForRelocation().then(() => (closed = true));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(closed).toBe(false);
    expect(host.statements).not.toContain('PRAGMA wal_checkpoint(TRUNCATE)');
    lastFile.release();
    await preparing;
    expect(host.statements.at(-1)).toBe('PRAGMA wal_checkpoint(TRUNCATE)');
  });
});
