// The Markdown mirror after structure saves: the chapter folder, file for file, is what syncing
// every chapter from the stored rows leaves, although only the chapters whose files change are sent.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createChapterRecord } from '../model/constructors';
import type { Chapter, Novel } from '../model/records';
import { chapterParagraphText } from '../model/chapterHtml/chapterParagraphs';
import { FakeSqlHost, type MirrorCall } from '../testing/fakeSqlHost';
import { deskShown } from './deskShown';
import type { NovelRepository, NovelStructureUpdate } from './repository';
import { SqliteRepository } from './sqliteRepository';

const T0 = '2024-05-01T08:00:00.000Z';
const NOVEL: Novel = { id: 'n1', name: '书', folderName: '书', coverImage: null, projectType: 'novel', createdAt: T0, updatedAt: T0 };

// The catch-up after a load waits for the desk; these tests have none.
deskShown();

type Folder = Map<string, string>;

const prefix = (position: number) => `${String(position + 1).padStart(3, '0')}-`;
const fileNumber = (name: string) => Number(name.slice(0, name.indexOf('-')));

/** What the host does to the chapter folder for one mirror command (its file rules, titles as they are). */
function apply(folder: Folder, { command, args }: MirrorCall): void {
  const position = Number(args.position);
  if (command === 'sync_chapter_file') {
    const target = `${prefix(position)}${String(args.title)}.md`;
    folder.set(target, `# ${String(args.title)}\n\n${String(args.content)}\n`);
    for (const name of [...folder.keys()]) if (name !== target && name.startsWith(prefix(position))) folder.delete(name);
  } else if (command === 'delete_chapter_file') {
    for (const name of [...folder.keys()]) if (name.startsWith(prefix(position))) folder.delete(name);
  } else if (command === 'prune_chapter_files') {
    for (const name of [...folder.keys()]) if (fileNumber(name) > Number(args.chapterCount)) folder.delete(name);
  }
}

let host: FakeSqlHost;
let repository: NovelRepository;
let revision = 0;
/** The folder as the commands sent so far leave it, and as syncing every chapter each time would. */
let mirrored: Folder;
let everyChapterSynced: Folder;
let replayed = 0;

function storedRows() {
  return host.all<{ title: string; content: string; position: number }>(
    "SELECT title, content, position FROM chapters WHERE novel_id = 'n1' ORDER BY position ASC",
  );
}

/** Replays the commands sent since the last look onto both folders; the reference syncs every stored row. */
function replay(structureSaved: boolean): void {
  const calls = host.mirrorCalls.slice(replayed);
  replayed = host.mirrorCalls.length;
  for (const call of calls) apply(mirrored, call);
  if (!structureSaved) {
    for (const call of calls) apply(everyChapterSynced, call);
    return;
  }
  for (const row of storedRows()) apply(everyChapterSynced, { command: 'sync_chapter_file', args: { ...row, content: chapterParagraphText(row.content) } });
  for (const call of calls) if (call.command === 'prune_chapter_files') apply(everyChapterSynced, call);
}

function chapter(id: string, position: number, overrides: Partial<Chapter> = {}): Chapter {
  return { ...createChapterRecord(`第${id}章`, 'n1'), id, content: `<p>正文${id}</p>`, position, createdAt: T0, updatedAt: T0, ...overrides };
}

async function saveStructure(chapters: NovelStructureUpdate['chapters'], volumes: NovelStructureUpdate['volumes'] = []): Promise<void> {
  await repository.saveNovelStructure({ novelId: 'n1', expectedRevision: revision, volumes, chapters });
  revision += 1;
  replay(true);
}

const places = (ids: string[], volumeOf: Record<string, string> = {}) => ids.map((id, position) => ({ id, volumeId: volumeOf[id] ?? null, position }));

beforeEach(async () => {
  host = new FakeSqlHost().install();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  repository = await SqliteRepository();
  revision = 0;
  replayed = 0;
  mirrored = new Map();
  everyChapterSynced = new Map();
  await repository.saveNovel(NOVEL);
  for (const [index, id] of ['1', '2', '3', '4', '5', '6'].entries()) await repository.saveChapter(chapter(id, index));
  await repository.saveCurrentNovelId('n1');
  replay(false);
  // A stray file past the last chapter, as an older version may have left; then the page opens
  // the library again and its catch-up writes every chapter's file.
  mirrored.set('007-旧标题.md', 'old');
  everyChapterSynced.set('007-旧标题.md', 'old');
  repository = await SqliteRepository();
  const syncs = host.commandsNamed('sync_chapter_file').length;
  await repository.load();
  await vi.waitFor(() => expect(host.commandsNamed('sync_chapter_file')).toHaveLength(syncs + 6));
  replay(false);
});

afterEach(() => {
  host.uninstall();
  vi.restoreAllMocks();
});

describe('the mirror after structure saves', () => {
  it('is, file for file, what syncing every chapter leaves, through moves, renames, additions and deletions', async () => {
    const steps: [string, () => Promise<void>][] = [
      ['the last one up', () => saveStructure(places(['1', '2', '3', '4', '6', '5']))],
      ['the first to the end', () => saveStructure(places(['2', '3', '4', '6', '5', '1']))],
      ['into a volume', () => saveStructure(places(['2', '3', '4', '6', '5', '1'], { 4: 'v1', 6: 'v1' }), [
        { id: 'v1', novelId: 'n1', title: '卷一', position: 0, createdAt: T0, updatedAt: T0 },
      ])],
      ['nothing changed', () => saveStructure(places(['2', '3', '4', '6', '5', '1'], { 4: 'v1', 6: 'v1' }))],
      ['a title and a text changed, then a move', async () => {
        await repository.saveChapter(chapter('3', 1, { title: '改过的标题', content: '<p>改过的正文</p>' }));
        replay(false);
        await saveStructure(places(['3', '2', '4', '6', '5', '1']));
      }],
      ['a chapter added in front', async () => {
        await repository.saveChapter(chapter('7', 6));
        replay(false);
        await saveStructure(places(['7', '3', '2', '4', '6', '5', '1']));
      }],
      ['a chapter deleted', async () => {
        await repository.deleteChapter('4');
        replay(false);
        await saveStructure(places(['7', '3', '2', '6', '5', '1']));
      }],
      ['two chapters at one number', () => saveStructure([
        { id: '7', volumeId: null, position: 0 }, { id: '3', volumeId: null, position: 0 }, ...places(['2', '6', '5', '1']).map((entry) => ({ ...entry, position: entry.position + 1 })),
      ])],
      // Its file at its old number stayed, with the old text.
      ['a text changed, then back to its old number', async () => {
        await repository.saveChapter(chapter('1', 4, { content: '<p>新的正文</p>' }));
        replay(false);
        await saveStructure(places(['7', '3', '2', '6', '5', '1']));
      }],
      ['back to one number each', () => saveStructure(places(['1', '2', '3', '5', '6', '7']))],
    ];
    for (const [name, step] of steps) {
      await step();
      expect(Object.fromEntries(mirrored), name).toEqual(Object.fromEntries(everyChapterSynced));
    }
  });

  it('sends only the chapters whose number holds another file, and one empty batch when none does', async () => {
    host.mirrorCalls.length = 0;
    replayed = 0;
    await saveStructure(places(['1', '2', '3', '4', '6', '5']));
    expect(host.commandsNamed('sync_chapter_file').map((args) => [args.title, args.position])).toEqual([['第6章', 4], ['第5章', 5]]);
    host.mirrorCalls.length = 0;
    replayed = 0;
    await saveStructure(places(['1', '2', '3', '4', '6', '5']));
    expect(host.batchSizes.at(-1)).toBe(0);
    expect(host.mirrorCalls.map((call) => call.command)).toEqual(['prune_chapter_files']);
  });

  it('writes again every file whose sync failed, and every file after a load, before it trusts them', async () => {
    host.failCommand('sync_chapter_file', 'disk full');
    await saveStructure(places(['2', '1', '3', '4', '5', '6']));
    host.recoverCommand('sync_chapter_file');
    host.mirrorCalls.length = 0;
    replayed = 0;
    // The failed files of chapters 2 and 1 are written although their order stays.
    await saveStructure(places(['2', '1', '3', '4', '6', '5']));
    expect(host.commandsNamed('sync_chapter_file').map((args) => args.title)).toEqual(['第2章', '第1章', '第6章', '第5章']);

    // A new page knows nothing of the folder until its catch-up has written every file.
    repository = await SqliteRepository();
    await repository.load();
    await vi.waitFor(() => expect(host.commandsNamed('sync_chapter_file')).toHaveLength(10));
    host.mirrorCalls.length = 0;
    await repository.saveNovelStructure({ novelId: 'n1', expectedRevision: revision, volumes: [], chapters: places(['2', '1', '3', '4', '6', '5']) });
    revision += 1;
    expect(host.commandsNamed('sync_chapter_file')).toEqual([]);
    host.mirrorCalls.length = 0;
    replayed = 0;
    await saveStructure(places(['2', '1', '3', '4', '5', '6']));
    expect(host.commandsNamed('sync_chapter_file').map((args) => args.title)).toEqual(['第5章', '第6章']);
  });

  it('writes every file again after the novel folder was renamed', async () => {
    await repository.renameNovel({ ...NOVEL, name: '新书', folderName: '新书' });
    host.mirrorCalls.length = 0;
    await repository.saveNovelStructure({ novelId: 'n1', expectedRevision: revision, volumes: [], chapters: places(['1', '2', '3', '4', '5', '6']) });
    expect(host.commandsNamed('sync_chapter_file').map((args) => args.folderName)).toEqual(Array(6).fill('新书'));
  });
});
