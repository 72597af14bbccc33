// The chapter rows of one novel, as SQL.chaptersOfNovel answers them. A long novel's rows are
// megabytes of text, and one answer of that size crosses the bridge as a single string that each
// step (the host, its script engine, the page's process) must finish before the next starts. Read
// in parts sent together, the host reads and hands over the next part while the page still takes
// the last one, so the steps overlap.
import type { SqlStatements } from './libraryDatabase';
import { SQL } from './sqlStatements';
import type { ChapterRow } from './storedText';

/**
 * How many chapters one statement of a long novel's read takes: answers of a megabyte or two (a
 * web novel's chapters run to a few thousand characters) pass through the page's process far
 * faster than answers of several.
 */
export const CHAPTERS_PER_READ_PART = 100;
/** Below this many chapters one statement reads them all. */
export const CHAPTERS_READ_IN_PARTS_FROM = 200;

/**
 * Reads the rows with `statements` of an exclusive turn: no other caller's statement runs between
 * the count and the parts, so together they read the rows one statement would (the page is the
 * database's only writer). The count goes out at once, before anything the caller sends after it.
 */
export async function readNovelChapterRows(statements: SqlStatements, novelId: string): Promise<ChapterRow[]> {
  const [counted] = await statements.select<{ count: unknown }>(SQL.chapterCountOfNovel, [novelId]);
  const count = typeof counted?.count === 'number' ? counted.count : 0;
  if (count < CHAPTERS_READ_IN_PARTS_FROM) return statements.select<ChapterRow>(SQL.chaptersOfNovel, [novelId]);
  const size = CHAPTERS_PER_READ_PART;
  const parts: Promise<ChapterRow[]>[] = [];
  for (let first = 0; first < count; first += size) {
    const last = first + size >= count;
    parts.push(statements.select<ChapterRow>(SQL.chaptersOfNovelPart, [novelId, last ? -1 : size, first]));
  }
  return (await Promise.all(parts)).flat();
}
