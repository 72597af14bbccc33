// Opening chapters and changing the open work's order of volumes and chapters. Every change ends with
// one structure save that sends the complete order with the revision the last save answered.
import { StructureConflictError, type NovelPayload } from '../storage/repository';
import { createChapterRecord } from '../model/constructors';
import { makeRecordId, nowIso } from '../model/ids';
import { defaultChapterTitle } from '../model/names';
import {
  chapterStructureEntries,
  chaptersInVolume,
  moveChapterInOrder,
  moveVolumeInOrder,
  normalizeChapterOrder,
  removeVolumeFromOrder,
  sortVolumes,
} from '../model/order';
import type { Chapter, Volume } from '../model/records';
import { trimWhitespace } from '../model/text';
import type { StoreContext } from './context';
import { chaptersOfWork, defaultChapter, openChapterId, revisionOf } from './loading';
import { messageOf, storeText } from './messages';
import { settleAll } from '../model/async';
import type { LibraryStoreActions, LibraryStoreState } from './state';

function isStructureConflict(error: unknown): boolean {
  return error instanceof StructureConflictError || (error instanceof Error && error.name === 'StructureConflictError');
}

/** The given order, each chapter with the text the state holds now (a revert never rolls text back). */
function withCurrentText(ctx: StoreContext, order: readonly Chapter[]): Chapter[] {
  const current = new Map(ctx.get().chapters.map((chapter) => [chapter.id, chapter]));
  return order.map((chapter) => {
    const latest = current.get(chapter.id);
    return latest ? { ...latest, volumeId: chapter.volumeId, position: chapter.position } : chapter;
  });
}

/** A reloaded work's structure, keeping the text of chapters not written yet. */
function reloadedStructure(ctx: StoreContext, payload: NovelPayload, novelId: string) {
  const volumes = sortVolumes(payload.volumes ?? []);
  const chapters = ctx.writes.keepUnwrittenText(chaptersOfWork(payload.chapters, volumes, novelId));
  return { volumes, chapters, structureRevision: revisionOf(payload.structureRevision) };
}

type Structure = Pick<LibraryStoreState, 'volumes' | 'chapters'>;

/** The volumes in order, each stamped with the work and its index, and the chapters normalised against them. */
function orderedStructure(novelId: string, volumes: readonly Volume[], chapters: readonly Chapter[]): Structure {
  const orderedVolumes = sortVolumes(volumes).map((volume, position) => ({ ...volume, novelId, position }));
  return { volumes: orderedVolumes, chapters: normalizeChapterOrder(chapters, orderedVolumes) };
}

/**
 * The structure save shared by every structure action; its errors reach the caller. The views show
 * the change at once; the save waits on the save queue behind every earlier structure save, chapter
 * write and deletion, and then sends the revision the save before it answered. The order it sends is
 * the whole order as it stands now, so it holds every change made before it, and it names the
 * chapters the repository will hold when it runs: a change of the chapter set is queued in the step
 * that makes it.
 */
export async function saveStructure(ctx: StoreContext, volumes: readonly Volume[], chapters: readonly Chapter[]): Promise<void> {
  const { get, set } = ctx;
  const novelId = get().currentNovelId;
  if (novelId === null) return;
  const token = ctx.openWorkToken();
  const stillOpen = () => ctx.openWorkToken() === token;
  const saves = ctx.structureSaves;
  const undoneBefore = saves.undone;
  const storedBefore = saves.stored;

  const remembered: Structure = { volumes: get().volumes, chapters: get().chapters };
  const ordered = orderedStructure(novelId, volumes, chapters);
  set({ ...ordered, structureSaveStatus: 'saving', structureError: null });

  /** Replaces the order after a failure; saves still queued on the order replaced then send nothing. */
  const undo = (error: unknown, partial: Partial<LibraryStoreState>) => {
    saves.undone += 1;
    saves.undoneBy = error;
    set(partial);
  };
  /** Shows what the repository holds: what a save queued before this one stored meanwhile, else the order before this change. */
  const revert = (error: unknown, message: string) => {
    const stored = saves.stored !== storedBefore && saves.stored !== null ? saves.stored : remembered;
    undo(error, {
      volumes: stored.volumes,
      chapters: withCurrentText(ctx, stored.chapters),
      structureSaveStatus: 'error',
      structureError: message,
    });
  };

  await ctx.queue.enqueue(async () => {
    const repository = await ctx.repository();
    // Leaving a work waits for the queue, so a save still queued after that has nothing of its own to send.
    if (!stillOpen()) return;
    if (saves.undone !== undoneBefore) throw saves.undoneBy;
    let answer;
    try {
      answer = await repository.saveNovelStructure({
        novelId,
        expectedRevision: get().structureRevision,
        volumes: ordered.volumes,
        chapters: chapterStructureEntries(ordered.chapters),
      });
    } catch (error) {
      // A work left meanwhile is not touched: its answer must not change the work now open.
      if (!stillOpen()) throw error;
      if (!isStructureConflict(error)) {
        revert(error, messageOf(error) ?? storeText.structureSaveFailed());
        throw error;
      }
      let payload: NovelPayload;
      try {
        payload = await repository.loadNovel(novelId);
      } catch {
        // Without the stored order the change is undone, so the directory never stays at "saving".
        if (stillOpen()) revert(error, messageOf(error) ?? storeText.structureSaveFailed());
        throw error;
      }
      if (!stillOpen()) throw error;
      const reloaded = reloadedStructure(ctx, payload, novelId);
      const currentChapterId = reloaded.chapters.some((chapter) => chapter.id === get().currentChapterId)
        ? get().currentChapterId
        : openChapterId(reloaded.chapters, payload.currentChapterId);
      undo(error, {
        ...reloaded,
        currentChapterId,
        structureSaveStatus: 'conflict',
        structureError: messageOf(error) ?? new StructureConflictError().message,
      });
      throw error;
    }
    if (!stillOpen()) return;
    saves.stored = ordered;
    set({ structureRevision: answer.revision, structureSaveStatus: 'saved', structureError: null });
  });
}

type StructureActions = Pick<
  LibraryStoreActions,
  | 'selectChapter'
  | 'addChapter'
  | 'renameChapter'
  | 'deleteChapter'
  | 'addVolume'
  | 'renameVolume'
  | 'deleteVolume'
  | 'moveVolume'
  | 'moveChapter'
  | 'reloadCurrentNovelStructure'
>;

/** How long a chapter switch waits for the chapter's save before a text held on the device lets it go on. */
const SWITCH_SAVE_WAIT_MS = 1_000;

/**
 * Saves the chapter being left; answers whether the switch may go on. A save that failed, or one
 * still on its way after a moment (a service that does not answer), holds the switch only while
 * some unsaved text is nowhere but in memory: a text held on the device is written by the retry.
 */
async function leaveChapterSaved(ctx: StoreContext): Promise<boolean> {
  const flushed = ctx.flushEditorSave().then(
    () => 'saved' as const,
    () => 'failed' as const,
  );
  let timer: ReturnType<typeof setTimeout> | undefined;
  const patience = new Promise<'waiting'>((resolve) => (timer = setTimeout(() => resolve('waiting'), SWITCH_SAVE_WAIT_MS)));
  const outcome = await Promise.race([flushed, patience]);
  clearTimeout(timer);
  if (outcome === 'saved') return true;
  if (await ctx.unwrittenHeldOnDevice()) return true;
  // The chapter being left could not be saved: it stays open, its status tells why.
  return outcome === 'waiting' && (await flushed) === 'saved';
}

export function structureActions(ctx: StoreContext): StructureActions {
  const { get, set } = ctx;
  const openWork = () => get().novels.find((novel) => novel.id === get().currentNovelId);

  return {
    async selectChapter(chapterId) {
      const state = get();
      const novelId = state.currentNovelId;
      if (novelId === null || state.currentChapterId === chapterId) return;
      if (!state.chapters.some((chapter) => chapter.id === chapterId)) return;
      const token = ctx.openWorkToken();
      if (!(await leaveChapterSaved(ctx))) return;
      if (ctx.openWorkToken() !== token || !get().chapters.some((chapter) => chapter.id === chapterId)) return;
      set({ currentChapterId: chapterId, saveStatus: 'idle' });
      await (await ctx.repository()).saveCurrentChapterId(chapterId, novelId);
    },

    async addChapter(volumeId = null) {
      await ctx.flushEditorSave();
      const work = openWork();
      if (!work) return;
      if (work.projectType === 'shortStory') throw new Error(storeText.shortStoryNoChapters());
      const repository = await ctx.repository();
      const { chapters, volumes } = get();
      const target = volumes.some((volume) => volume.id === volumeId) ? volumeId : null;
      const created = createChapterRecord(defaultChapterTitle(chapters.length + 1), work.id, target, chapters.length);
      const groupSize = chaptersInVolume(chapters, target).length;
      const nextChapters = moveChapterInOrder([...chapters, created], volumes, created.id, target, groupSize);
      set({ chapters: nextChapters, currentChapterId: created.id, saveStatus: 'idle' });
      ctx.writes.note(nextChapters.find((chapter) => chapter.id === created.id) ?? created);
      // Queued in the step the chapter joins the state, so a structure save queued later finds it written.
      await settleAll([ctx.writes.queueWrite(created.id), repository.saveCurrentChapterId(created.id, work.id)]);
      await saveStructure(ctx, get().volumes, get().chapters);
    },

    async renameChapter(chapterId, title) {
      const trimmed = trimWhitespace(String(title ?? ''));
      if (trimmed === '') return;
      await ctx.flushEditorSave();
      const chapter = get().chapters.find((candidate) => candidate.id === chapterId);
      if (!chapter) return;
      const next = { ...chapter, title: trimmed, updatedAt: nowIso() };
      set({ chapters: get().chapters.map((candidate) => (candidate.id === chapterId ? next : candidate)) });
      ctx.writes.note(next);
      await ctx.writes.queueWrite(chapterId);
    },

    async deleteChapter(chapterId) {
      await ctx.flushEditorSave();
      const state = get();
      const novelId = state.currentNovelId;
      const chapter = state.chapters.find((candidate) => candidate.id === chapterId);
      if (novelId === null || !chapter) return;
      const history = ctx.services.chapterHistory;
      if (history.isEnabled()) await history.saveDeletedChapterSnapshot(chapter);
      ctx.clearMemoryTimer(chapterId);

      const repository = await ctx.repository();
      const remaining = get().chapters.filter((candidate) => candidate.id !== chapterId);
      const created = remaining.length === 0 ? defaultChapter(novelId) : null;
      const nextChapters = created ? [created] : remaining;
      const currentChapterId =
        get().currentChapterId === chapterId ? (nextChapters[0]?.id ?? null) : get().currentChapterId;
      set({ chapters: nextChapters, currentChapterId, saveStatus: 'idle' });

      // On the queue, behind any write of this chapter still in flight; later writes of it write nothing.
      // Queued in the step the state loses it, so a structure save queued later finds it deleted.
      await ctx.queue.enqueue(async () => {
        ctx.writes.forget(chapterId);
        await repository.deleteChapter(chapterId);
        if (created) {
          ctx.writes.note(created);
          await ctx.writes.writeLatest(created.id);
        }
      });
      if (currentChapterId !== null) await repository.saveCurrentChapterId(currentChapterId, novelId);
      await saveStructure(ctx, get().volumes, get().chapters);
    },

    async addVolume(title) {
      const trimmed = trimWhitespace(String(title ?? ''));
      if (trimmed === '') return;
      await ctx.flushEditorSave();
      const work = openWork();
      if (!work) return;
      if (work.projectType === 'shortStory') throw new Error(storeText.shortStoryNoVolumes());
      const now = nowIso();
      const volume: Volume = {
        id: makeRecordId('volume'),
        novelId: work.id,
        title: trimmed,
        position: get().volumes.length,
        createdAt: now,
        updatedAt: now,
      };
      await saveStructure(ctx, [...get().volumes, volume], get().chapters);
    },

    async renameVolume(volumeId, title) {
      const trimmed = trimWhitespace(String(title ?? ''));
      if (trimmed === '') return;
      await ctx.flushEditorSave();
      const { volumes } = get();
      if (!volumes.some((volume) => volume.id === volumeId)) return;
      const now = nowIso();
      const renamed = volumes.map((volume) => (volume.id === volumeId ? { ...volume, title: trimmed, updatedAt: now } : volume));
      await saveStructure(ctx, renamed, get().chapters);
    },

    async deleteVolume(volumeId) {
      await ctx.flushEditorSave();
      const { volumes, chapters } = get();
      if (!volumes.some((volume) => volume.id === volumeId)) return;
      const next = removeVolumeFromOrder(volumes, chapters, volumeId);
      await saveStructure(ctx, next.volumes, next.chapters);
    },

    async moveVolume(volumeId, targetIndex) {
      await ctx.flushEditorSave();
      const next = moveVolumeInOrder(get().volumes, get().chapters, volumeId, targetIndex);
      await saveStructure(ctx, next.volumes, next.chapters);
    },

    async moveChapter(chapterId, targetVolumeId, targetIndex) {
      await ctx.flushEditorSave();
      const { volumes, chapters } = get();
      await saveStructure(ctx, volumes, moveChapterInOrder(chapters, volumes, chapterId, targetVolumeId, targetIndex));
    },

    async reloadCurrentNovelStructure() {
      await ctx.flushEditorSave();
      const novelId = get().currentNovelId;
      if (novelId === null) return;
      const token = ctx.openWorkToken();
      const payload = await (await ctx.repository()).loadNovel(novelId);
      if (ctx.openWorkToken() !== token) return;
      const reloaded = reloadedStructure(ctx, payload, novelId);
      // The open chapter stays open; only when the reload no longer has it does the first one open.
      const currentChapterId = reloaded.chapters.some((chapter) => chapter.id === get().currentChapterId)
        ? get().currentChapterId
        : openChapterId(reloaded.chapters, payload.currentChapterId);
      set({ ...reloaded, currentChapterId, structureSaveStatus: 'idle', structureError: null });
    },
  };
}
