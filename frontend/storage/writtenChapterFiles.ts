// What the mirror knows it has written in this page: per novel, which chapter's file each chapter
// number of its folder holds. Every change of a chapter row is followed by a sync of its file
// under the mirror lock, so a number that still holds the file of the chapter now there, under
// its current title, needs no new file when the order changes: a structure save writes only the
// chapters whose number holds another chapter's file, or a file this page did not or could not write.

/** A chapter as its file is named: its id, number and title. */
export interface ChapterFileEntry {
  id: string;
  title: string;
  position: number;
}

interface WrittenFile {
  chapterId: string;
  title: string;
}

// Each map is the other one inverted: a chapter has at most one known file.
class NovelFiles {
  readonly atPosition = new Map<number, WrittenFile>();
  readonly positionOf = new Map<string, number>();

  constructor(readonly folderName: string) {}

  write(chapter: ChapterFileEntry): void {
    // Its file at an older number holds an older text: that number is not known any more.
    this.drop(chapter.id);
    const earlier = this.atPosition.get(chapter.position);
    if (earlier) this.positionOf.delete(earlier.chapterId);
    this.atPosition.set(chapter.position, { chapterId: chapter.id, title: chapter.title });
    this.positionOf.set(chapter.id, chapter.position);
  }

  drop(chapterId: string): void {
    const position = this.positionOf.get(chapterId);
    if (position === undefined) return;
    this.positionOf.delete(chapterId);
    this.atPosition.delete(position);
  }

  clear(position: number): void {
    const file = this.atPosition.get(position);
    if (file) this.drop(file.chapterId);
  }
}

export class WrittenChapterFiles {
  private readonly novels = new Map<string, NovelFiles>();

  /** The chapter's sync succeeded: its number holds its file now, and no other file. */
  written(novelId: string, folderName: string, chapter: ChapterFileEntry): void {
    let files = this.novels.get(novelId);
    if (!files || files.folderName !== folderName) {
      files = new NovelFiles(folderName);
      this.novels.set(novelId, files);
    }
    files.write(chapter);
  }

  /** The chapter's file may be out of date (its sync failed, or its row is gone). */
  chapterUnknown(novelId: string, chapterId: string): void {
    this.novels.get(novelId)?.drop(chapterId);
  }

  /** What the number holds is not known any more (a failed sync there, or its files removed). */
  positionUnknown(novelId: string, position: number): void {
    this.novels.get(novelId)?.clear(position);
  }

  /** The files past the first `chapterCount` numbers were removed. */
  pruned(novelId: string, chapterCount: number): void {
    const files = this.novels.get(novelId);
    if (!files) return;
    for (const position of [...files.atPosition.keys()]) if (position >= chapterCount) files.clear(position);
  }

  /** The novel's folder was renamed, archived or could not be tidied: nothing in it is known. */
  forget(novelId: string): void {
    this.novels.delete(novelId);
  }

  /**
   * The chapters, in the order given, whose sync changes the folder: syncing only these, in this
   * order, leaves it as syncing every chapter would. A chapter after another of the same number
   * is synced again, since the earlier one's sync removes its file.
   */
  outOfDate<T extends ChapterFileEntry>(novelId: string, folderName: string, chapters: readonly T[]): T[] {
    const known = this.novels.get(novelId);
    const files = new Map(known && known.folderName === folderName ? known.atPosition : []);
    const stale: T[] = [];
    for (const chapter of chapters) {
      const file = files.get(chapter.position);
      if (file && file.chapterId === chapter.id && file.title === chapter.title) continue;
      stale.push(chapter);
      files.set(chapter.position, { chapterId: chapter.id, title: chapter.title });
    }
    return stale;
  }
}
