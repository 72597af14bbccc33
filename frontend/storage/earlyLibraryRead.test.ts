// The page's first script may read the library before the repository exists; the first load
// answers that read only when it is still what the database holds.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Database } from '../host/sql';
import { createChapterRecord } from '../model/constructors';
import type { Chapter, Novel } from '../model/records';
import { FakeSqlHost } from '../testing/fakeSqlHost';
import { deskShown } from './deskShown';
import { offerEarlyLibraryRead, takeEarlyLibraryRead } from './earlyLibraryRead';
import { LibraryDatabase } from './libraryDatabase';
import { LIBRARY_DATABASE, readLibrary } from './libraryRead';
import { CHAPTERS_PER_READ_PART, CHAPTERS_READ_IN_PARTS_FROM } from './novelChapterRows';
import type { LibraryState } from './repository';
import { SqliteRepository } from './sqliteRepository';
import { SQL } from './sqlStatements';

deskShown();

const T0 = '2024-05-01T08:00:00.000Z';
const work: Novel = { id: 'n1', name: '雪中', folderName: '雪中', coverImage: null, projectType: 'novel', createdAt: T0, updatedAt: T0 };
const chapter = (index: number): Chapter => ({
  ...createChapterRecord(`第${index}章`, work.id, null, index),
  id: `c${index}`,
  content: `<p>第${index}章的字</p>`,
  createdAt: T0,
  updatedAt: T0,
});

/** What the page's first script runs. */
const firstScriptRead = () => Database.load(LIBRARY_DATABASE).then((database) => readLibrary(new LibraryDatabase(database)));

let host: FakeSqlHost;
let expected: LibraryState;

beforeEach(async () => {
  host = new FakeSqlHost().install();
  const seeding = await SqliteRepository();
  await seeding.saveNovel(work);
  // A long novel, read in parts.
  for (let index = 0; index < CHAPTERS_READ_IN_PARTS_FROM + 10; index += 1) await seeding.saveChapter(chapter(index));
  await seeding.saveCurrentNovelId(work.id);
  await seeding.saveCurrentChapterId('c3', work.id);
  expected = (await (await SqliteRepository()).load())!;
  host.statements.length = 0;
});
afterEach(() => {
  takeEarlyLibraryRead();
  host.uninstall();
});

const novelsRead = () => host.statements.filter((query) => query === SQL.allNovels).length;
const chapterPartsRead = () => host.statements.filter((query) => query === SQL.chaptersOfNovelPart).length;

describe('the library read before the main script', () => {
  it('is what the first load answers, and the host reads the library once', async () => {
    offerEarlyLibraryRead(firstScriptRead());
    const repository = await SqliteRepository();
    expect(await repository.load()).toEqual(expected);
    expect([novelsRead(), chapterPartsRead()]).toEqual([1, Math.ceil((CHAPTERS_READ_IN_PARTS_FROM + 10) / CHAPTERS_PER_READ_PART)]);

    // Only the first load: a later one reads again.
    expect(await repository.load()).toEqual(expected);
    expect(novelsRead()).toBe(2);
  });

  it('that failed is read again by the load', async () => {
    offerEarlyLibraryRead(Promise.reject(new Error('读取失败')));
    const repository = await SqliteRepository();
    expect(await repository.load()).toEqual(expected);
    expect(novelsRead()).toBe(1);
  });

  it('is not answered once something else went through the repository first', async () => {
    const early = firstScriptRead();
    offerEarlyLibraryRead(early);
    await early;
    const repository = await SqliteRepository();
    await repository.saveChapter({ ...chapter(3), content: '<p>改过的字</p>' });
    const state = await repository.load();
    expect(state?.chapters.find((entry) => entry.id === 'c3')?.content).toBe('<p>改过的字</p>');
    expect(novelsRead()).toBe(2);
  });

  it('is taken once: a second repository of the page reads for itself', async () => {
    offerEarlyLibraryRead(firstScriptRead());
    await (await SqliteRepository()).load();
    await (await SqliteRepository()).load();
    expect(novelsRead()).toBe(2);
  });
});
