// How the Markdown mirror follows the library database: one lock, the catch-up after a load,
// and the syncs after a chapter save, a chapter deletion and a structure save. The mirror is
// never read back, so a failed sync after a committed change only warns; the repository marks
// the steps whose failure must stop a change with `required`.
// The whole save path: docs/save-path.md.
import { normalizeNovel } from '../model/normalize';
import type { Chapter, Novel } from '../model/records';
import type { FollowUpAnswer, FollowUpCommand } from '../host/sql';
import {
  chapterFileAfterRow,
  deleteChapterFile,
  ensureNovelFolder,
  pruneChapterFiles,
  syncChapterFile,
  syncChapterFiles,
} from './diskMirror';
import { asError, type LibraryDatabase, type SqlStatements } from './libraryDatabase';
import { SerialQueue, sendInOrder } from '../model/async';
import { inBatches, SMALL_BATCH, type BatchLimits } from './bridgeBatches';
import { SQL } from './sqlStatements';
import { reportStorageNotice } from './storageNotices';
import { pickText } from '../i18n/language';
import { afterNextPaint } from '../ui/afterNextPaint';
import { WrittenChapterFiles, type ChapterFileEntry } from './writtenChapterFiles';

const MIRROR_WARNING = {
  novelFolder: '无法创建小说文件夹：',
  chapterFile: '无法同步章节文件：',
  chapterSaved: 'SQLite 已保存，但章节 Markdown 同步失败。',
  chapterDeleted: '章节已从 SQLite 删除，但 Markdown 文件清理失败。',
  structureSync: '目录已保存，但章节 Markdown 顺序同步失败。',
  structurePrune: '目录已保存，但旧章节 Markdown 清理失败。',
} as const;

export type NovelRow = Parameters<typeof normalizeNovel>[0];

// The writer hears of a failing mirror once per session: it usually fails for one reason (a folder
// replaced by a file, a full disk), and the saves themselves go on.
let failureShown = false;

function mirrorFailureNotice(error: unknown): string {
  const reason = asError(error).message.trim();
  const detail = reason === '' ? '' : pickText(`（${reason}）`, ` (${reason})`);
  return pickText(
    `章节的 Markdown 文件没能写入${detail}。作品已保存在 tamsel.db 中；Markdown 文件要等问题解决后才会更新。`,
    `The chapters' Markdown files could not be written${detail}. Your work is saved in tamsel.db; the Markdown files will catch up once the problem is solved.`,
  );
}

/** What the catch-up after a load mirrors: every novel's folder, the open novel's chapter files. */
export interface MirroredLibrary {
  novels: readonly Novel[];
  openNovel: Novel | null;
  chapters: readonly Chapter[];
}

/** Where a deleted chapter's file was: its novel, the novel's folder and its stored position. */
export interface ChapterFilePlace {
  novelId: string;
  folderName: string;
  position: number;
}

/** What the chapter row's statement answers for its file. */
export interface ChapterFileRow {
  position: unknown;
  folderName: unknown;
  novelName: unknown;
}

type SyncedChapter = ChapterFileEntry & Pick<Chapter, 'content'>;

/** A mirror step whose failure stops the change; the host's text becomes the error's message. */
export async function required(step: Promise<void>): Promise<void> {
  try {
    await step;
  } catch (failure) {
    throw asError(failure);
  }
}

async function readNovel(statements: SqlStatements, novelId: string): Promise<Novel | null> {
  const [row] = await statements.select<NovelRow>(SQL.novelById, [novelId]);
  return row ? normalizeNovel(row) : null;
}

/** A novel row read before its chapter's sync asked for the lock; see `readNovelAhead`. */
export interface NovelReadAhead {
  row: Promise<Novel | null>;
  /** How many mirror steps had been handed in when it was read, or null when one was under way. */
  stepsBefore: number | null;
}

export class MarkdownMirror {
  // Whoever reads what a mirror command will write holds this lock until the command has
  // answered, and a chapter save asks for it only after its row is written. A sync written
  // from older rows therefore never lands after a newer one.
  private readonly lock = new SerialQueue({ idleStart: 'now' });
  private readonly files = new WrittenChapterFiles();
  private stepsHandedIn = 0;

  constructor(private readonly database: LibraryDatabase) {}

  /** Runs `task` under the mirror lock: after every mirror step handed in before it. */
  run<T>(task: () => Promise<T>): Promise<T> {
    this.stepsHandedIn += 1;
    return this.lock.enqueue(task);
  }

  /**
   * Reads a chapter's novel row now, beside the chapter's own statement, for the sync that
   * follows it. Every change of a novel row (and of its folder) is a mirror step, so the row
   * holds for that sync when no step was under way now and none is handed in before the sync;
   * otherwise the sync reads the row again under the lock.
   */
  readNovelAhead(novelId: string): NovelReadAhead {
    const row = readNovel(this.database, novelId);
    row.catch(() => undefined);
    return { row, stepsBefore: this.lock.busy ? null : this.stepsHandedIn };
  }

  /** Brings the mirror up to the rows a load read (call it under the lock, so they are the latest). */
  async catchUp({ novels, openNovel, chapters }: MirroredLibrary): Promise<void> {
    await sendInOrder(novels, ensureNovelFolder, (novel, error) => this.warn(MIRROR_WARNING.novelFolder + novel.name, error));
    if (!openNovel) return;
    await this.syncChapters(openNovel, chapters, (chapter, error) => this.warn(MIRROR_WARNING.chapterFile + chapter.title, error));
  }

  /**
   * After a new work's rows are committed (call it under the lock): its folder and every chapter's
   * file. The work opens meanwhile: its files go once that frame is painted, in small batches one
   * after another, so the writer's own saves are never queued behind megabytes of them.
   */
  async novelAdded(novel: Novel, chapters: readonly Chapter[]): Promise<void> {
    await nextPaint();
    // One empty batch for a work without chapters still makes its folder.
    await this.syncChapters(novel, chapters, (chapter, error) => this.warn(MIRROR_WARNING.chapterFile + chapter.title, error), {
      evenEmpty: true,
      batch: SMALL_BATCH,
      depth: 1,
    });
  }

  /** The novel's folder is about to be renamed or archived: what this page wrote there no longer holds. */
  folderChanging(novelId: string): void {
    this.files.forget(novelId);
  }

  /** After a chapter row is written: its file, from the novel as stored now. */
  chapterSaved(chapter: Chapter, position: number, ahead?: NovelReadAhead): Promise<void> {
    const stillHolds = ahead !== undefined && ahead.stepsBefore === this.stepsHandedIn;
    return this.run(async () => {
      try {
        const novel = stillHolds ? await ahead.row : await readNovel(this.database, chapter.novelId);
        if (!novel) return;
        await syncChapterFile(novel, chapter, position);
        this.files.written(novel.id, novel.folderName, { id: chapter.id, title: chapter.title, position });
      } catch (error) {
        // Its file may hold an older text now, wherever it is.
        this.files.chapterUnknown(chapter.novelId, chapter.id);
        this.files.positionUnknown(chapter.novelId, position);
        this.warn(MIRROR_WARNING.chapterSaved, error);
      }
    });
  }

  /** Nothing is under way or waiting: a chapter save may take the mirror with its row now. */
  get idle(): boolean {
    return !this.lock.busy;
  }

  /**
   * A chapter save whose file the host writes right after the row, from what the row's statement
   * answers (`writeRow` sends it with the file command as its follow-up). Holds the lock from
   * before the row is written, so nothing reads or writes the mirror in between; a failed row
   * rejects, and no file was written for it.
   */
  chapterSavedWithRow(
    chapter: Chapter,
    writeRow: (file: FollowUpCommand) => Promise<{ rows: ChapterFileRow[]; then: FollowUpAnswer }>,
  ): Promise<void> {
    return this.run(async () => {
      const { rows, then } = await writeRow(chapterFileAfterRow(chapter));
      const [row] = rows;
      if (then === null || !row) return; // no novel row: no file, as after a separate read
      const position = Number(row.position);
      if (then.ok) {
        this.files.written(chapter.novelId, String(row.folderName), { id: chapter.id, title: chapter.title, position });
        return;
      }
      this.files.chapterUnknown(chapter.novelId, chapter.id);
      this.files.positionUnknown(chapter.novelId, position);
      this.warn(MIRROR_WARNING.chapterSaved, then.error);
    });
  }

  /** After a chapter row is deleted (call it under the lock held across the deletion). */
  async chapterDeleted(chapterId: string, place: ChapterFilePlace): Promise<void> {
    this.files.chapterUnknown(place.novelId, chapterId);
    this.files.positionUnknown(place.novelId, place.position);
    try {
      await deleteChapterFile(place.folderName, place.position);
    } catch (error) {
      this.warn(MIRROR_WARNING.chapterDeleted, error);
    }
  }

  /** After a committed structure change: the novel's chapter files from its stored rows (the
   *  ones whose number holds another file than theirs), then the files past the last chapter dropped. */
  structureSaved(novelId: string): Promise<void> {
    return this.run(async () => {
      let novel: Novel | null;
      let stale: SyncedChapter[];
      let chapterCount: number;
      try {
        novel = await readNovel(this.database, novelId);
        if (!novel) return;
        const folderName = novel.folderName;
        ({ stale, chapterCount } = await this.database.exclusive(async (statements) => {
          const places = await statements.select<ChapterFileEntry>(SQL.chapterPlacesOfNovel, [novelId]);
          return { stale: await withContent(statements, this.files.outOfDate(novelId, folderName, places)), chapterCount: places.length };
        }));
      } catch (error) {
        // The new order is committed: reading it back for the mirror is not part of the save.
        this.warn(MIRROR_WARNING.structureSync, error);
        return;
      }
      // Sent even when no file changes: the command also makes sure of the novel's folder.
      if (chapterCount > 0) {
        await this.syncChapters(novel, stale, (_chapter, error) => this.warn(MIRROR_WARNING.structureSync, error), { evenEmpty: true });
      }
      try {
        await pruneChapterFiles(novel, chapterCount);
        this.files.pruned(novelId, chapterCount);
      } catch (error) {
        this.files.forget(novelId);
        this.warn(MIRROR_WARNING.structurePrune, error);
      }
    });
  }

  /**
   * The chapters' files in order, a batch per command (one empty batch for no chapters when
   * `evenEmpty`), at most `depth` commands unanswered; each chapter that fails goes to `onFailure`.
   * What each sync did is noted.
   */
  private async syncChapters<T extends SyncedChapter>(
    novel: Novel,
    chapters: readonly T[],
    onFailure: (chapter: T, error: unknown) => void,
    { evenEmpty = false, batch: limits, depth }: { evenEmpty?: boolean; batch?: BatchLimits; depth?: number } = {},
  ): Promise<void> {
    const failed = (chapter: T, error: unknown) => {
      this.files.positionUnknown(novel.id, chapter.position);
      onFailure(chapter, error);
    };
    const batches = inBatches(chapters, (chapter) => chapter.content.length, limits);
    if (batches.length === 0 && evenEmpty) batches.push([]);
    await sendInOrder(
      batches,
      async (batch) => {
        const failures = await syncChapterFiles(novel, batch);
        const failedIndexes = new Set(failures.map((failure) => failure.index));
        batch.forEach((chapter, index) => {
          if (!failedIndexes.has(index)) this.files.written(novel.id, novel.folderName, chapter);
        });
        for (const failure of failures) {
          const chapter = batch[failure.index];
          if (chapter) failed(chapter, failure.message);
        }
      },
      (batch, error) => {
        for (const chapter of batch) failed(chapter, error);
      },
      depth,
    );
  }

  private warn(message: string, error: unknown): void {
    console.warn(message, error);
    if (failureShown) return;
    failureShown = true;
    reportStorageNotice({ message: mirrorFailureNotice(error), lasting: false });
  }
}

/** Once the frame after this moment has been handed on to be painted (at once where nothing paints). */
function nextPaint(): Promise<void> {
  if (typeof requestAnimationFrame !== 'function') return Promise.resolve();
  return new Promise((resolve) => afterNextPaint(resolve));
}

/** The chapters with their stored text, in the order given (read in one statement). */
async function withContent(statements: SqlStatements, chapters: readonly ChapterFileEntry[]): Promise<SyncedChapter[]> {
  if (chapters.length === 0) return [];
  const rows = await statements.select<{ id: string; content: unknown }>(SQL.chapterContents, [
    JSON.stringify(chapters.map((chapter) => chapter.id)),
  ]);
  const contents = new Map(rows.map((row) => [row.id, typeof row.content === 'string' ? row.content : '']));
  return chapters.map((chapter) => ({ ...chapter, content: contents.get(chapter.id) ?? '' }));
}
