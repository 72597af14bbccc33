// The host commands that mirror the library as folders of Markdown chapter files. Each waits
// for the host's answer and lets a failure reach the caller unchanged: the repository decides
// whether it stops the change or only warns.
// The whole save path: docs/save-path.md.
import type { ChapterFileFailure } from '../host/commands';
import { invoke } from '../host/invoke';
import type { FollowUpCommand } from '../host/sql';
import { chapterParagraphText } from '../model/chapterHtml/chapterParagraphs';
import type { Chapter, Novel } from '../model/records';

type MirrorNovel = Pick<Novel, 'folderName' | 'name'>;
type MirrorChapter = Pick<Chapter, 'title' | 'content'>;

/**
 * What a chapter's file holds below its title: its paragraphs on their own lines, so that the
 * folder reads as the book (it is the writer's copy should tamsel.db be lost). The host leaves a
 * file that already holds these bytes alone, so a change of this form rewrites each file once.
 */
function chapterText(chapter: MirrorChapter): string {
  return chapterParagraphText(chapter.content);
}

/** Host commands take signed 64-bit integers; anything else would be refused before it ran. */
function integer(value: number): number {
  return Number.isFinite(value) ? Math.trunc(value) : 0;
}

export async function ensureNovelFolder(novel: MirrorNovel): Promise<void> {
  await invoke('ensure_novel_folder', { folderName: novel.folderName, novelName: novel.name });
}

export async function syncChapterFile(novel: MirrorNovel, chapter: MirrorChapter, position: number): Promise<void> {
  await invoke('sync_chapter_file', {
    folderName: novel.folderName,
    novelName: novel.name,
    title: chapter.title,
    content: chapterText(chapter),
    position: integer(position),
  });
}

/**
 * `sync_chapter_file` as the follow-up of the statement that writes the chapter's row: that row
 * answers the novel's `folderName` and `novelName` and the chapter's stored `position`.
 */
export function chapterFileAfterRow(chapter: MirrorChapter): FollowUpCommand {
  return {
    op: 'sync_chapter_file',
    args: { title: chapter.title, content: chapterText(chapter) },
    fromRow: ['folderName', 'novelName', 'position'],
  };
}

export type { ChapterFileFailure };

/**
 * The files of many chapters of one novel in one command, each with the rules of
 * `syncChapterFile` and in the order given (the host reads the chapter folder once). A chapter
 * that fails is answered among the failures; a failure for the whole novel rejects.
 */
export async function syncChapterFiles(
  novel: MirrorNovel,
  chapters: readonly (MirrorChapter & { position: number })[],
): Promise<ChapterFileFailure[]> {
  const answer = await invoke('sync_chapter_files', {
    folderName: novel.folderName,
    novelName: novel.name,
    chapters: chapters.map((chapter) => ({
      title: chapter.title,
      content: chapterText(chapter),
      position: integer(chapter.position),
    })),
  });
  const failures = answer?.failures;
  return Array.isArray(failures) ? failures : [];
}

export async function pruneChapterFiles(novel: Pick<Novel, 'folderName'>, chapterCount: number): Promise<void> {
  await invoke('prune_chapter_files', { folderName: novel.folderName, chapterCount: integer(chapterCount) });
}

export async function renameNovelFolder(oldFolderName: string, novel: MirrorNovel): Promise<void> {
  await invoke('rename_novel_folder', { oldFolderName, newFolderName: novel.folderName, novelName: novel.name });
}

export async function deleteChapterFile(folderName: string, position: number): Promise<void> {
  await invoke('delete_chapter_file', { folderName, position: integer(position) });
}

export async function archiveNovelFolder(folderName: string): Promise<void> {
  await invoke('archive_novel_folder', { folderName });
}
