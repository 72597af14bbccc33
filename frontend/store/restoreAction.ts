// Bringing a chapter history entry back into the open work.
import { createChapterRecord } from '../model/constructors';
import { makeRecordId, nowIso } from '../model/ids';
import { chaptersInVolume, moveChapterInOrder } from '../model/order';
import type { Chapter } from '../model/records';
import { summarizeChapterText } from '../model/text';
import type { StoreContext } from './context';
import { storeText } from './messages';
import { settleAll } from '../model/async';
import type { ChapterHistoryEntry, LibraryStoreActions } from './state';
import { saveStructure } from './structureActions';

function restoredVersion(chapter: Chapter, entry: ChapterHistoryEntry): Chapter {
  return {
    ...chapter,
    title: entry.title,
    content: entry.content,
    summary: summarizeChapterText(entry.content),
    analysisSignature: '',
    analysisUpdatedAt: null,
    review: null,
    reviewedAt: null,
    updatedAt: nowIso(),
  };
}

export function restoreAction(ctx: StoreContext): Pick<LibraryStoreActions, 'restoreChapterHistory'> {
  const { get, set } = ctx;

  async function restoreVersion(entry: ChapterHistoryEntry, novelId: string): Promise<void> {
    const history = ctx.services.chapterHistory;
    const now = get().chapters.find((chapter) => chapter.id === entry.chapterId);
    if (now) await history.saveBeforeRestoreSnapshot(now);
    const repository = await ctx.repository();
    // Built when the write runs, from the chapter as it is then, so nothing newer than the restore is lost.
    const restoredNow = await ctx.queue.enqueue(async () => {
      const latest = get().chapters.find((chapter) => chapter.id === entry.chapterId);
      if (!latest) return false;
      // The text the restore replaces is always kept as a version: one saved while the first snapshot
      // was being stored is not in that snapshot.
      if (latest.content !== now?.content) await history.saveBeforeRestoreSnapshot(latest);
      const restored = restoredVersion(latest, entry);
      await repository.saveChapter(restored);
      ctx.writes.forget(restored.id);
      set({
        chapters: get().chapters.map((chapter) => (chapter.id === restored.id ? restored : chapter)),
        currentChapterId: restored.id,
        saveStatus: 'saved',
        saveError: null,
        lastSavedAt: nowIso(),
      });
      return true;
    });
    if (restoredNow) await repository.saveCurrentChapterId(entry.chapterId, novelId);
  }

  /** Chapters brought back from deleted entries in this page (entry id to chapter id). */
  const restoredFromEntry = new Map<string, string>();

  /**
   * The chapter an earlier restore of this deleted entry already wrote: the same chapter (id, creation
   * time and text) is back, so a retry finishes that restore instead of making a second copy.
   */
  function earlierRestore(entry: ChapterHistoryEntry): Chapter | undefined {
    if (entry.kind !== 'deleted') return undefined;
    const ids = [entry.chapterId, restoredFromEntry.get(entry.id)];
    return get().chapters.find(
      (chapter) => ids.includes(chapter.id) && chapter.createdAt === entry.originalCreatedAt && chapter.content === entry.content,
    );
  }

  async function writeRestoredChapter(entry: ChapterHistoryEntry, novelId: string): Promise<string> {
    const { chapters, volumes } = get();
    const id = chapters.some((chapter) => chapter.id === entry.chapterId) ? makeRecordId('chapter') : entry.chapterId;
    const volumeId = volumes.some((volume) => volume.id === entry.volumeId) ? entry.volumeId : null;
    const chapter: Chapter = {
      ...createChapterRecord(entry.title, novelId, volumeId, chapters.length),
      id,
      content: entry.content,
      summary: summarizeChapterText(entry.content),
      createdAt: entry.originalCreatedAt,
      updatedAt: nowIso(),
    };
    const groupSize = chaptersInVolume(chapters, volumeId).length;
    const index = Math.min(Math.max(Number.isInteger(entry.position) ? entry.position : 0, 0), groupSize);
    const nextChapters = moveChapterInOrder([...chapters, chapter], volumes, id, volumeId, index);
    const placed = nextChapters.find((candidate) => candidate.id === id) ?? chapter;
    const repository = await ctx.repository();
    await ctx.queue.enqueue(() => repository.saveChapter(placed));
    if (entry.kind === 'deleted') restoredFromEntry.set(entry.id, id);
    set({ chapters: nextChapters, currentChapterId: id, saveStatus: 'saved', saveError: null, lastSavedAt: nowIso() });
    return id;
  }

  async function restoreAsNewChapter(entry: ChapterHistoryEntry, novelId: string): Promise<void> {
    const earlier = earlierRestore(entry);
    if (earlier) set({ currentChapterId: earlier.id, saveStatus: 'saved', saveError: null });
    const id = earlier ? earlier.id : await writeRestoredChapter(entry, novelId);
    // From here on the chapter is back: a failure says so, and a retry finishes these steps only.
    try {
      const repository = await ctx.repository();
      await settleAll([repository.saveCurrentChapterId(id, novelId), saveStructure(ctx, get().volumes, get().chapters)]);
      if (entry.kind === 'deleted') await ctx.services.chapterHistory.deleteChapterHistory(entry.id);
      await get().refreshLibrarySummaries();
    } catch (error) {
      const reason = error instanceof Error && error.message ? error.message : null;
      throw new Error(storeText.restoreUnfinished(reason));
    }
    restoredFromEntry.delete(entry.id);
  }

  return {
    async restoreChapterHistory(entry) {
      await ctx.flushEditorSave();
      const novelId = get().currentNovelId;
      if (novelId === null || entry.novelId !== novelId) throw new Error(storeText.restoreWrongWork());
      const exists = get().chapters.some((chapter) => chapter.id === entry.chapterId);
      if (entry.kind === 'version' && exists) await restoreVersion(entry, novelId);
      else await restoreAsNewChapter(entry, novelId);
    },
  };
}
