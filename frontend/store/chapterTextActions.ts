// Chapter text from the editor, AI results on chapters and writing minutes.
// The whole save path: docs/save-path.md.
import { createAiHistoryEntry, normalizeAiHistory, prependAiHistory } from '../model/aiHistory';
import type { ChapterReview } from '../model/aiRecords';
import { getInterfaceLanguage } from '../i18n/language';
import { nowIso } from '../model/ids';
import type { Chapter, WritingRecord } from '../model/records';
import { countWords, isBlank, summarizeChapterText } from '../model/text';
import type { StoreContext } from './context';
import { messageOf, storeText } from './messages';
import { settleAll } from '../model/async';
import type { LibraryStoreActions } from './state';
import { getTodayRecord, noteBookedDay, replaceWritingRecord } from './writingRecords';

type ChapterTextActions = Pick<
  LibraryStoreActions,
  'saveChapterContent' | 'saveChapterReview' | 'appendAiHistory' | 'deleteAiHistory' | 'refreshChapterMemory' | 'cancelChapterMemory' | 'addWritingMinute'
>;

/** The status text of a failed chapter save. */
export function chapterSaveErrorText(ctx: StoreContext, error: unknown): string {
  const reason = messageOf(error);
  if (ctx.isLocalMode()) return storeText.chapterSaveWillRetry(reason);
  return reason ?? storeText.chapterSaveFailed();
}

export function chapterTextActions(ctx: StoreContext): ChapterTextActions {
  const { get, set } = ctx;
  const findChapter = (chapterId: string) => get().chapters.find((chapter) => chapter.id === chapterId);
  const replaceChapter = (next: Chapter) =>
    set({ chapters: get().chapters.map((chapter) => (chapter.id === next.id ? next : chapter)) });

  // The story memory on its way for each chapter; one that is no longer here was cancelled or overtaken.
  const memoryRequests = new Map<string, AbortController>();
  const endMemoryLoading = (chapterId: string) => {
    if (get().memoryLoadingChapterId === chapterId) set({ memoryLoadingChapterId: null });
  };

  /** Puts the changed chapter into the state at once, then writes it on the queue. */
  async function storeChapter(next: Chapter): Promise<void> {
    replaceChapter(next);
    ctx.writes.note(next);
    await ctx.writes.queueWrite(next.id);
  }

  function handToStoryMemory(chapterId: string): void {
    const chapter = findChapter(chapterId);
    if (!chapter) return;
    ctx.services.storyMemory.scheduleStoryMemoryRefresh(chapter, {
      timers: ctx.memoryTimers,
      findChapter,
      refreshChapterMemory: (id) => get().refreshChapterMemory(id),
    });
  }

  return {
    async saveChapterContent(chapterId, html) {
      const chapter = findChapter(chapterId);
      if (!chapter) return;
      const drafts = ctx.services.pendingDrafts;
      const draftKept = drafts.hasPendingChapterDraft(chapterId);
      // Local mode keeps no device draft; a failed save is written again even when the text is unchanged.
      const failedBefore = ctx.isLocalMode() && ctx.writes.hasFailed(chapterId);
      if (html === chapter.content && !draftKept && !failedBefore) return;

      const changed = html !== chapter.content;
      const language = getInterfaceLanguage();
      const typedWords = changed ? Math.max(0, countWords(html, language) - countWords(chapter.content, language)) : 0;
      const updatedAt = changed ? nowIso() : chapter.updatedAt;
      const next: Chapter = changed
        ? {
            ...chapter,
            content: html,
            updatedAt,
            summary: chapter.analysisUpdatedAt ? chapter.summary : summarizeChapterText(html),
          }
        : chapter;
      drafts.stagePendingChapterDraft({
        novelId: chapter.novelId,
        chapterId,
        content: html,
        baseUpdatedAt: chapter.updatedAt,
        stagedAt: updatedAt,
      });

      let record: WritingRecord | null = null;
      if (changed) {
        const today = getTodayRecord(get().writingRecords);
        record = { ...today, words: today.words + typedWords };
        noteBookedDay(record);
      }
      // Handed to the queue before the state changes: the write runs a step later, with the records
      // the state holds by then. The views hear of the change only after that step, so the
      // statements leave before the views look at the new state and redraw (the host works on
      // them meanwhile), not after.
      const written = ctx.queue.enqueue(async () => {
        const history = ctx.services.chapterHistory;
        if (changed && history.isEnabled()) {
          try {
            const snapshot = history.saveAutomaticSnapshot(chapter, html);
            if (snapshot) await snapshot;
          } catch (error) {
            console.warn(storeText.snapshotFailed(), error);
          }
        }
        await settleAll([ctx.writes.writeLatest(chapterId), ...(record ? [ctx.writes.writeLatestRecord(record)] : [])]);
      });
      ctx.holdViewsUntilNextStep();
      set({
        chapters: get().chapters.map((candidate) => (candidate.id === chapterId ? next : candidate)),
        ...(record ? { writingRecords: replaceWritingRecord(get().writingRecords, record) } : {}),
        saveStatus: 'saving',
        saveError: null,
      });
      ctx.writes.note(next);

      ctx.saves.sequence += 1;
      const sequence = ctx.saves.sequence;
      const chapterSave = (ctx.saves.perChapter.get(chapterId) ?? 0) + 1;
      ctx.saves.perChapter.set(chapterId, chapterSave);

      try {
        await written;
      } catch (error) {
        if (ctx.saves.sequence === sequence) set({ saveStatus: 'error', saveError: chapterSaveErrorText(ctx, error) });
        throw error;
      }
      if (ctx.saves.sequence === sequence) set({ saveStatus: 'saved', saveError: null, lastSavedAt: nowIso() });
      if (ctx.saves.perChapter.get(chapterId) === chapterSave && findChapter(chapterId)?.content === html) {
        handToStoryMemory(chapterId);
      }
    },

    async saveChapterReview(chapterId, review: ChapterReview) {
      const chapter = findChapter(chapterId);
      if (!chapter) return;
      let aiHistory = chapter.aiHistory;
      const previous = chapter.review;
      if (previous) {
        const publishing = previous.publishingPreparation !== undefined && previous.publishingPreparation !== null;
        const entry = createAiHistoryEntry({
          kind: publishing ? 'publishing' : 'review',
          label: publishing ? storeText.publishingHistoryLabel() : storeText.reviewHistoryLabel(),
          content: String(previous.oneLine ?? ''),
          contentSignature: typeof previous.contentSignature === 'string' ? previous.contentSignature : '',
          review: previous,
          createdAt: previous.createdAt ?? chapter.reviewedAt ?? nowIso(),
        });
        aiHistory = prependAiHistory(aiHistory, entry);
      }
      await storeChapter({ ...chapter, aiHistory, review, reviewedAt: nowIso() });
    },

    async appendAiHistory(chapterId, input) {
      const chapter = findChapter(chapterId);
      if (!chapter || isBlank(String(input.content ?? ''))) return null;
      const entry = createAiHistoryEntry(input);
      await storeChapter({ ...chapter, aiHistory: prependAiHistory(chapter.aiHistory, entry) });
      return entry;
    },

    async deleteAiHistory(chapterId, entryId) {
      const chapter = findChapter(chapterId);
      if (!chapter) return;
      const history = normalizeAiHistory(chapter.aiHistory);
      if (!history.some((entry) => entry.id === entryId)) return;
      await storeChapter({ ...chapter, aiHistory: history.filter((entry) => entry.id !== entryId) });
    },

    async refreshChapterMemory(chapterId) {
      const chapter = findChapter(chapterId);
      if (!chapter) throw new Error(storeText.chapterMissing());
      const content = chapter.content;
      memoryRequests.get(chapterId)?.abort();
      const controller = new AbortController();
      memoryRequests.set(chapterId, controller);
      const abandoned = () => memoryRequests.get(chapterId) !== controller;
      set({ memoryLoadingChapterId: chapterId });
      try {
        let memory;
        try {
          memory = await ctx.services.storyMemory.generateStoryMemory(get().chapters, chapterId, controller.signal);
        } catch (failure) {
          if (abandoned()) return;
          throw failure;
        }
        if (abandoned()) return;
        const current = findChapter(chapterId);
        // Text typed while the memory was being made would not match it.
        if (!current || current.content !== content) return;
        await storeChapter({
          ...current,
          summary: memory.summary,
          outline: memory.outline,
          eventCards: memory.eventCards,
          analysisSignature: memory.analysisSignature,
          analysisUpdatedAt: memory.analysisUpdatedAt,
        });
      } finally {
        if (!abandoned()) {
          memoryRequests.delete(chapterId);
          endMemoryLoading(chapterId);
        }
      }
    },

    cancelChapterMemory(chapterId) {
      memoryRequests.get(chapterId)?.abort();
      memoryRequests.delete(chapterId);
      endMemoryLoading(chapterId);
    },

    async addWritingMinute() {
      const today = getTodayRecord(get().writingRecords);
      const record = { ...today, minutes: today.minutes + 1 };
      noteBookedDay(record);
      set({ writingRecords: replaceWritingRecord(get().writingRecords, record) });
      await ctx.queue.enqueue(() => ctx.writes.writeLatestRecord(record));
    },
  };
}
