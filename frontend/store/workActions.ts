// Actions on works: opening, adding, renaming, covers and deleting.
import { getInterfaceLanguage } from '../i18n/language';
import { createChapterRecord, createNovelRecord, defaultParagraphIndent } from '../model/constructors';
import { nowIso } from '../model/ids';
import { defaultChapterTitle, defaultNovelName, isDuplicateNovelName, uniqueFolderName } from '../model/names';
import { normalizeBookshelfPreferences, normalizeCreativeData } from '../model/normalize';
import type { Novel, ProjectType } from '../model/records';
import { trimWhitespace } from '../model/text';
import type { StoreContext } from './context';
import { defaultChapter, openWorkFrom, revisionOf, type OpenedWork } from './loading';
import { storeText } from './messages';
import { settleAll } from '../model/async';
import type { LibraryStoreActions, LibraryStoreState } from './state';

const COVER_IMAGE_LIMIT = 450000;

/** The three steps that begin every action leaving the open work; a failed flush aborts the action. */
export async function leaveOpenWork(ctx: StoreContext): Promise<void> {
  await ctx.get().flushCreativeData();
  await ctx.flushEditorSave();
  ctx.clearMemoryTimers();
}

/**
 * Drafts the work's read put back into its chapters (the cloud edition) wait for the retry like a
 * failed save, so they are sent as soon as the service takes them rather than with a later key.
 */
function queueRestoredDrafts(ctx: StoreContext): void {
  const drafts = ctx.services.pendingDrafts;
  drafts.takeDraftRestoreCounts();
  for (const { after } of drafts.takeRestoredChapterDrafts()) {
    const record = ctx.get().chapters.find((chapter) => chapter.id === after.id) ?? after;
    ctx.writes.note(record);
    ctx.writes.markFailed(record.id);
    ctx.unsent.failed(record, null);
  }
}

/** The state of a freshly opened work, every status back to idle. */
export function openWorkState(
  novelId: string,
  opened: Pick<OpenedWork, 'chapters' | 'volumes' | 'currentChapterId'>,
  creativeData: unknown,
  structureRevision: unknown,
): Partial<LibraryStoreState> {
  return {
    currentNovelId: novelId,
    chapters: opened.chapters,
    volumes: opened.volumes,
    currentChapterId: opened.currentChapterId,
    creativeData: normalizeCreativeData(creativeData, novelId),
    structureRevision: revisionOf(structureRevision),
    saveStatus: 'idle',
    structureSaveStatus: 'idle',
    creativeSaveStatus: 'idle',
    structureError: null,
    creativeError: null,
    memoryLoadingChapterId: null,
  };
}

/** Replaces the open work in one update; late answers for the work left can tell. */
export function switchOpenWork(ctx: StoreContext, next: Partial<LibraryStoreState>): void {
  const state = ctx.get();
  ctx.writes.keepOutgoing(state.chapters);
  if (next.currentNovelId !== undefined && next.currentNovelId !== state.currentNovelId) ctx.markOpenWorkChanged();
  ctx.set(next);
}

function checkedNovelName(novels: readonly Novel[], name: string, leaveOutId?: string): string {
  const trimmed = trimWhitespace(String(name ?? ''));
  if (trimmed === '') throw new Error(storeText.novelNameEmpty());
  if (isDuplicateNovelName(novels, trimmed, leaveOutId)) throw new Error(storeText.novelNameTaken());
  return trimmed;
}

function withoutKey<T>(map: Record<string, T>, key: string): Record<string, T> {
  const { [key]: _removed, ...rest } = map;
  return rest;
}

type WorkActions = Pick<LibraryStoreActions, 'selectNovel' | 'addNovel' | 'renameNovel' | 'setNovelCover' | 'deleteNovel'>;

export function workActions(ctx: StoreContext): WorkActions {
  const { get, set } = ctx;

  return {
    async selectNovel(novelId) {
      const state = get();
      if (novelId === state.currentNovelId || !state.novels.some((novel) => novel.id === novelId)) return;
      await leaveOpenWork(ctx);
      const repository = await ctx.repository();
      const payload = await repository.loadNovel(novelId);
      const opened = openWorkFrom(payload, novelId);
      if (opened.created) await repository.saveChapter(opened.created);
      const chapters = ctx.writes.keepUnwrittenText(opened.chapters);
      switchOpenWork(ctx, openWorkState(novelId, { ...opened, chapters }, payload.creativeData, payload.structureRevision));
      queueRestoredDrafts(ctx);
      if (opened.currentChapterId !== null) {
        await settleAll([
          repository.saveCurrentNovelId(novelId),
          repository.saveCurrentChapterId(opened.currentChapterId, novelId),
        ]);
      } else {
        await repository.saveCurrentNovelId(novelId);
      }
    },

    async addNovel(name, projectType: ProjectType = 'novel') {
      const trimmed = checkedNovelName(get().novels, name);
      await leaveOpenWork(ctx);
      const novel = createNovelRecord(trimmed, get().novels, projectType === 'shortStory' ? 'shortStory' : 'novel');
      const title = novel.projectType === 'shortStory' ? storeText.shortStoryChapterTitle() : defaultChapterTitle(1);
      const chapter = createChapterRecord(title, novel.id, null, 0);
      const indent = defaultParagraphIndent();
      const repository = await ctx.repository();
      await repository.saveNovel(novel);
      await settleAll([
        repository.saveChapter(chapter),
        repository.saveCurrentNovelId(novel.id),
        repository.saveCurrentChapterId(chapter.id, novel.id),
        repository.saveParagraphIndent(novel.id, indent),
      ]);
      switchOpenWork(ctx, {
        ...openWorkState(novel.id, { chapters: [chapter], volumes: [], currentChapterId: chapter.id }, null, 0),
        novels: [...get().novels, novel],
        paragraphIndentByNovel: { ...get().paragraphIndentByNovel, [novel.id]: indent },
      });
    },

    async renameNovel(novelId, name) {
      const trimmed = checkedNovelName(get().novels, name, novelId);
      const work = get().novels.find((novel) => novel.id === novelId);
      if (!work || work.name === trimmed) return;
      await ctx.flushEditorSave();
      const record: Novel = {
        ...work,
        name: trimmed,
        folderName: uniqueFolderName(trimmed, get().novels, novelId),
        updatedAt: nowIso(),
      };
      await (await ctx.repository()).renameNovel(record);
      set({ novels: get().novels.map((novel) => (novel.id === novelId ? record : novel)) });
    },

    async setNovelCover(novelId, coverImage) {
      const work = get().novels.find((novel) => novel.id === novelId);
      if (!work) return;
      if (coverImage !== null && (!coverImage.startsWith('data:image/') || coverImage.length > COVER_IMAGE_LIMIT)) {
        throw new Error(storeText.coverInvalid());
      }
      const record: Novel = { ...work, coverImage, updatedAt: nowIso() };
      await (await ctx.repository()).renameNovel(record);
      set({ novels: get().novels.map((novel) => (novel.id === novelId ? record : novel)) });
    },

    async deleteNovel(novelId) {
      await leaveOpenWork(ctx);
      const state = get();
      const work = state.novels.find((novel) => novel.id === novelId);
      if (!work) return;
      const repository = await ctx.repository();
      const others = state.novels.filter((novel) => novel.id !== novelId);
      const next = others.find((novel) => novel.id === state.currentNovelId) ?? others[0];

      let nextId: string;
      let opened: OpenedWork;
      let creativeData: unknown = null;
      let revision: unknown = 0;
      let createdNovel: Novel | null = null;
      let createdIndent = false;
      if (next) {
        nextId = next.id;
        const payload = await repository.loadNovel(nextId);
        opened = openWorkFrom(payload, nextId);
        if (opened.created) await repository.saveChapter(opened.created);
        creativeData = payload.creativeData;
        revision = payload.structureRevision;
      } else {
        // The shelf is never empty: the replacement work exists before the last one goes.
        createdNovel = createNovelRecord(defaultNovelName(), state.novels);
        nextId = createdNovel.id;
        const chapter = defaultChapter(nextId);
        createdIndent = defaultParagraphIndent();
        await repository.saveNovel(createdNovel);
        await repository.saveChapter(chapter);
        await repository.saveParagraphIndent(nextId, createdIndent);
        opened = { chapters: [chapter], volumes: [], created: chapter, currentChapterId: chapter.id };
      }

      // On the queue, so a chapter write still in flight lands before the work goes and none follows.
      await ctx.queue.enqueue(async () => {
        ctx.writes.closeNovel(novelId);
        try {
          await repository.deleteNovel(work);
        } catch (error) {
          ctx.writes.reopenNovel(novelId);
          throw error;
        }
      });

      if (opened.currentChapterId !== null) {
        await settleAll([
          repository.saveCurrentNovelId(nextId),
          repository.saveCurrentChapterId(opened.currentChapterId, nextId),
        ]);
      }
      const remaining = createdNovel ? [createdNovel] : others;
      const bookshelfPreferences = normalizeBookshelfPreferences(
        {
          ...state.bookshelfPreferences,
          pinnedNovelIds: state.bookshelfPreferences.pinnedNovelIds.filter((id) => id !== novelId),
        },
        remaining.map((novel) => novel.id),
      );
      await repository.saveBookshelfPreferences(bookshelfPreferences);
      const librarySummaries = await repository.loadLibrarySummaries(getInterfaceLanguage());

      const chapters = ctx.writes.keepUnwrittenText(opened.chapters);
      const latest = get();
      const paragraphIndentByNovel = withoutKey(latest.paragraphIndentByNovel, novelId);
      if (createdNovel) paragraphIndentByNovel[createdNovel.id] = createdIndent;
      switchOpenWork(ctx, {
        ...openWorkState(nextId, { ...opened, chapters }, creativeData, revision),
        novels: remaining,
        proofreadingTermsByNovel: withoutKey(latest.proofreadingTermsByNovel, novelId),
        paragraphIndentByNovel,
        bookshelfPreferences,
        librarySummaries,
      });
    },
  };
}
