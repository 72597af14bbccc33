// The store's start: load the library, make sure a work with a chapter is open, upload restored drafts.
import { normalizeAiConfiguration, normalizeAiModelMode } from '../model/aiConfiguration';
import type { DraftRestoreCounts, RestoredChapterDraft } from './services';
import type { LibraryState, NovelPayload } from '../storage/repository';
import { createNovelRecord, defaultParagraphIndent } from '../model/constructors';
import { nowIso } from '../model/ids';
import { defaultNovelName } from '../model/names';
import { normalizeBookshelfPreferences, normalizeInspirationCards, normalizeNovel } from '../model/normalize';
import type { Novel } from '../model/records';
import type { StoreContext } from './context';
import { bringBackKeptTexts } from './keptTexts';
import { volumesOfWork, openWorkFrom } from './loading';
import { messageOf, storeText } from './messages';
import { settleAll } from '../model/async';
import type { LibraryStoreActions } from './state';
import { loadSummariesInBackground } from './summaries';
import { openWorkState } from './workActions';
import { DEFAULT_DAILY_WORD_GOAL, DEFAULT_MONTHLY_WORD_GOAL } from '../model/writingGoals';

export const PENDING_DRAFT_NOTICE_EVENT = 'tamsel-pending-draft-notice';

function positiveGoal(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) && value !== 0 ? value : fallback;
}

/** The open work as the library load gave it, when the load was for that work. */
function loadedPayload(loaded: LibraryState, novelId: string): NovelPayload {
  return {
    chapters: loaded.chapters,
    volumes: volumesOfWork(loaded.volumes, novelId),
    structureRevision: loaded.structureRevisions?.[novelId] ?? 0,
    creativeData: loaded.creativeData?.find((data) => data.novelId === novelId) ?? null,
    currentChapterId: loaded.currentChapterId,
  };
}

export function initializeAction(ctx: StoreContext): Pick<LibraryStoreActions, 'initialize'> {
  const { get, set } = ctx;

  async function uploadRestoredDrafts(restored: readonly RestoredChapterDraft[]): Promise<boolean> {
    for (const draft of restored) ctx.writes.note(get().chapters.find((chapter) => chapter.id === draft.after.id) ?? draft.after);
    try {
      await ctx.queue.enqueue(async () => {
        const history = ctx.services.chapterHistory;
        for (const draft of restored) {
          if (history.isEnabled()) {
            try {
              await history.saveAutomaticSnapshot(draft.before, draft.after.content);
            } catch {
              // The cloud's text is only offered to history; the upload goes on without it.
            }
          }
          await ctx.writes.writeLatest(draft.after.id);
        }
      });
    } catch (error) {
      // Those after the first failure were not tried: they wait for the retry as well.
      for (const draft of restored) {
        const record = ctx.writes.unwrittenRecords().find((candidate) => candidate.id === draft.after.id);
        if (!record || ctx.writes.hasFailed(record.id)) continue;
        ctx.writes.markFailed(record.id);
        ctx.unsent.failed(record, error);
      }
      set({ saveStatus: 'error', saveError: messageOf(error) ?? storeText.draftsKeptOnDevice() });
      return false;
    }
    set({ saveStatus: 'saved', saveError: null, lastSavedAt: nowIso() });
    return true;
  }

  /** `fromFiles`: the texts came from the host's draft files (the local edition), not the cloud's drafts. */
  function announceDrafts(counts: DraftRestoreCounts | null, restoredCount: number, uploaded: boolean, fromFiles: boolean): void {
    if (!counts) return;
    const local = fromFiles;
    let message: string | null = null;
    if (counts.conflicted > 0) message = local ? storeText.keptTextsConflicted(counts.conflicted) : storeText.draftsConflicted(counts.conflicted);
    else if (restoredCount > 0 && uploaded) message = local ? storeText.keptTextsRestored(counts.restored) : storeText.draftsRestored(counts.restored);
    if (message === null || typeof window === 'undefined') return;
    const detail = { message };
    setTimeout(() => window.dispatchEvent(new CustomEvent(PENDING_DRAFT_NOTICE_EVENT, { detail })), 0);
  }

  return {
    async initialize() {
      if (get().initialized || get().initializing) return;
      set({ initializing: true });
      let restored: RestoredChapterDraft[] = [];
      let counts: DraftRestoreCounts | null = null;
      let fromFiles = false;
      try {
        const { repository, loaded: loading } = await ctx.firstLoad();
        const loaded = await loading;
        const drafts = ctx.services.pendingDrafts;
        restored = drafts.takeRestoredChapterDrafts();
        counts = drafts.takeDraftRestoreCounts();

        let novels: Novel[] = (loaded?.novels ?? []).map(normalizeNovel);
        const paragraphIndentByNovel = { ...(loaded?.paragraphIndentByNovel ?? {}) };
        let createdNovel: Novel | null = null;
        if (novels.length === 0) {
          createdNovel = createNovelRecord(defaultNovelName(), []);
          const indent = defaultParagraphIndent();
          await repository.saveNovel(createdNovel);
          await repository.saveParagraphIndent(createdNovel.id, indent);
          paragraphIndentByNovel[createdNovel.id] = indent;
          novels = [createdNovel];
        }
        // `novels` holds at least one work here.
        const openNovel = novels.find((novel) => novel.id === loaded?.currentNovelId) ?? (novels[0] as Novel);
        const novelId = openNovel.id;

        // The load holds the chapters of the repository's open work only. When that id was stale and
        // another work opens, its own chapters are read, so no default chapter is added to a work that has some.
        let payload: NovelPayload;
        if (createdNovel) payload = { chapters: [], volumes: [], structureRevision: 0, creativeData: null, currentChapterId: null };
        else if (loaded && loaded.currentNovelId === novelId) payload = loadedPayload(loaded, novelId);
        else payload = await repository.loadNovel(novelId);
        const opened = openWorkFrom(payload, novelId);
        if (opened.created) await repository.saveChapter(opened.created);
        const kept = await bringBackKeptTexts(drafts, repository, { novelId, chapters: opened.chapters }, new Set(novels.map((novel) => novel.id)));
        opened.chapters = kept.chapters;
        if (kept.counts) {
          restored = [...restored, ...kept.restored];
          counts = kept.counts;
          fromFiles = true;
        }

        const aiModelMode = normalizeAiModelMode(loaded?.aiModelMode);
        const aiConfiguration = normalizeAiConfiguration(loaded?.aiConfiguration);
        ctx.services.ai.applyAiModelMode(aiModelMode);
        ctx.services.ai.applyAiConfiguration(aiConfiguration);

        await settleAll([
          repository.saveCurrentNovelId(novelId),
          ...(opened.currentChapterId === null ? [] : [repository.saveCurrentChapterId(opened.currentChapterId, novelId)]),
        ]);

        ctx.markOpenWorkChanged();
        set({
          ...openWorkState(novelId, opened, payload.creativeData, payload.structureRevision),
          novels,
          inspirationCards: normalizeInspirationCards(loaded?.inspirationCards),
          characters: loaded?.characters ?? [],
          writingRecords: loaded?.writingRecords ?? [],
          dailyWordGoal: positiveGoal(loaded?.dailyWordGoal, DEFAULT_DAILY_WORD_GOAL),
          monthlyWordGoal: positiveGoal(loaded?.monthlyWordGoal, DEFAULT_MONTHLY_WORD_GOAL),
          aiModelMode,
          aiConfiguration,
          proofreadingTermsByNovel: { ...(loaded?.proofreadingTermsByNovel ?? {}) },
          paragraphIndentByNovel,
          bookshelfPreferences: normalizeBookshelfPreferences(
            loaded?.bookshelfPreferences,
            novels.map((novel) => novel.id),
          ),
          storageKind: repository.kind,
          initialized: true,
          initializing: false,
          saveStatus: restored.length > 0 ? 'saving' : 'idle',
          saveError: null,
        });
        // Only the bookshelf shows them: the desk is up first.
        loadSummariesInBackground(ctx);
      } catch (error) {
        console.error(storeText.initializeFailed(), error);
        set({ initializing: false });
        return;
      }
      const uploaded = restored.length > 0 ? await uploadRestoredDrafts(restored) : true;
      announceDrafts(counts, restored.length, uploaded, fromFiles);
    },
  };
}
