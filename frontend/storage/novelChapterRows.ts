// The chapter rows of one novel, as SQL.chaptersOfNovel answers them. A long novel's rows are
// megabytes of text, and one answer of that size crosses the bridge as a single string that each
// step (the host, its script engine, the page's process, JSON.parse) must finish before the next
// starts. Read in parts sent together, the host reads and hands over the next part while the page
// still takes the last one, so the steps overlap.
import type { LibraryDatabase } from './libraryDatabase';
import { SQL } from './sqlStatements';
import type { ChapterRow } from './storedText';

/** How many statements a long novel's chapters are read in. */
export const CHAPTER_READ_PARTS = 4;
/** Below this many chapters one statement reads them all. */
export const CHAPTERS_READ_IN_PARTS_FROM = 200;

export function readNovelChapterRows(database: LibraryDatabase, novelId: string): Promise<ChapterRow[]> {
  // No other caller's statement runs between the count and the parts, so together they read the
  // rows one statement would (the page is the database's only writer).
  return database.exclusive(async (statements) => {
    const [counted] = await statements.select<{ count: unknown }>(SQL.chapterCountOfNovel, [novelId]);
    const count = typeof counted?.count === 'number' ? counted.count : 0;
    if (count < CHAPTERS_READ_IN_PARTS_FROM) return statements.select<ChapterRow>(SQL.chaptersOfNovel, [novelId]);
    const size = Math.ceil(count / CHAPTER_READ_PARTS);
    const parts: Promise<ChapterRow[]>[] = [];
    for (let part = 0; part < CHAPTER_READ_PARTS; part += 1) {
      const last = part === CHAPTER_READ_PARTS - 1;
      parts.push(statements.select<ChapterRow>(SQL.chaptersOfNovelPart, [novelId, last ? -1 : size, part * size]));
    }
    return (await Promise.all(parts)).flat();
  });
}
