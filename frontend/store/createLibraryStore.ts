// Builds one library store with its per-page working data.
import { create } from 'zustand';
import { createChapterWriter } from './chapterWriter';
import { observeWrites } from './observedRepository';
import { createUnsentChapterTracker, type UnsentChapterTracker } from './unsentChapters';
import { chapterSaveErrorText, chapterTextActions } from './chapterTextActions';
import type { StoreContext } from './context';
import { creativeActions } from './creativeActions';
import { requestEditorFlush } from './flushEvent';
import { storeServicesWith, type LibraryStoreServiceOverrides, type PendingChapterDraftInput } from './services';
import { firstLoadStarter } from './firstLoad';
import { importAction } from './importAction';
import { initializeAction } from './initialize';
import { preferenceActions } from './preferenceActions';
import { restoreAction } from './restoreAction';
import { initialLibraryState, type LibraryStore } from './state';
import { unsavedTextOf, whenAllWritten } from './unsavedText';
import { structureActions } from './structureActions';
import { holdableViewNotices } from './viewNotices';
import { workActions } from './workActions';
import { nowIso } from '../model/ids';
import { SerialQueue, settleAll } from '../model/async';

export interface LibraryStoreOptions {
  /** The repository, and the features that take part in saves; a feature not given is absent. */
  services: LibraryStoreServiceOverrides;
  /** Where `tamsel-flush-save` is sent; default the window. */
  flushTarget?: EventTarget | null;
}

export function createLibraryStore(options: LibraryStoreOptions) {
  const services = storeServicesWith(options.services);
  // Any write the library takes says it takes writes again: what waits is retried at once.
  let unsent: UnsentChapterTracker | null = null;
  const repository = observeWrites(services.repository, (startedAt) => unsent?.storageAnswered(startedAt));
  const flushTarget = options.flushTarget === undefined ? (typeof window === 'undefined' ? null : window) : options.flushTarget;
  let flushEditorSave: () => Promise<void> = async () => undefined;
  let storeContext: StoreContext | null = null;
  const firstLoad = firstLoadStarter(repository);

  const useLibraryStore = create<LibraryStore>()((set, get, api) => {
    const views = holdableViewNotices(api);
    const queue = new SerialQueue();
    const memoryTimers = new Map<string, ReturnType<typeof setTimeout>>();
    let workToken = 0;

    const tracker = createUnsentChapterTracker({
      set: (partial) => set(partial),
      drafts: services.pendingDrafts,
      isLocalMode: () => ctx.isLocalMode(),
      retry: async () => {
        await retryFailedChapterWrites().catch(() => undefined);
        return ctx.writes.failedIds().length > 0;
      },
    });
    unsent = tracker;
    services.pendingDrafts.watchStorage((startedAt) => tracker.storageAnswered(startedAt));

    const ctx: StoreContext = {
      get,
      set: (partial) => set(partial),
      repository,
      firstLoad: firstLoad.take,
      services,
      queue,
      structureSaves: { stored: null, undone: 0, undoneBy: null },
      writes: createChapterWriter({ get, set: (partial) => set(partial), repository, queue, outcomes: tracker }),
      unsent: tracker,
      unwrittenHeldOnDevice: () => tracker.holdsAll(ctx.writes.unwrittenRecords()),
      saves: { sequence: 0, perChapter: new Map() },
      flushEditorSave: () => flushEditorSave(),
      openWorkToken: () => workToken,
      markOpenWorkChanged: () => {
        workToken += 1;
      },
      memoryTimers,
      clearMemoryTimers: () => {
        for (const timer of memoryTimers.values()) clearTimeout(timer);
        memoryTimers.clear();
      },
      clearMemoryTimer: (chapterId) => {
        const timer = memoryTimers.get(chapterId);
        if (timer !== undefined) clearTimeout(timer);
        memoryTimers.delete(chapterId);
      },
      isLocalMode: () => get().storageKind !== 'cloud',
      holdViewsUntilNextStep: () => views.holdUntilNextStep(),
    };

    /** Chapter saves that failed are written again (local mode: also before anything leaves them behind). */
    async function retryFailedChapterWrites(): Promise<void> {
      const failed = ctx.writes.failedIds();
      if (failed.length === 0) return;
      ctx.saves.sequence += 1;
      const sequence = ctx.saves.sequence;
      set({ saveStatus: 'saving', saveError: null });
      try {
        await queue.enqueue(() => settleAll(failed.map((chapterId) => ctx.writes.writeLatest(chapterId))));
      } catch (error) {
        if (ctx.saves.sequence === sequence) set({ saveStatus: 'error', saveError: chapterSaveErrorText(ctx, error) });
        throw error;
      }
      if (ctx.saves.sequence === sequence) set({ saveStatus: 'saved', saveError: null, lastSavedAt: nowIso() });
    }

    storeContext = ctx;

    flushEditorSave = async () => {
      await requestEditorFlush(flushTarget);
      // Also every chapter write already queued, so no move, deletion or work switch races one in flight.
      await queue.idle();
      // The cloud edition's device drafts keep a failed text; the timer sends it again.
      if (ctx.isLocalMode()) await retryFailedChapterWrites();
    };

    return {
      ...initialLibraryState(),
      ...initializeAction(ctx),
      ...workActions(ctx),
      ...importAction(ctx),
      ...preferenceActions(ctx),
      ...chapterTextActions(ctx),
      ...creativeActions(ctx),
      ...structureActions(ctx),
      ...restoreAction(ctx),
    };
  });

  /** Starts reading the library before `initialize` runs; `initialize` then takes this load. */
  const startLoading = (): void => {
    firstLoad.start().catch(() => undefined); // the start meets the same failure and reports it
  };

  /** The editor keeps unsynchronised text on the device through the same service as the store's saves. */
  const stagePendingDraft = (draft: PendingChapterDraftInput): boolean => services.pendingDrafts.stagePendingChapterDraft(draft);

  const unsaved = {
    unsavedText: () => unsavedTextOf(storeContext),
    whenAllWritten: () => whenAllWritten(storeContext),
  };

  return { useLibraryStore, flushEditorSave: () => flushEditorSave(), startLoading, stagePendingDraft, repository, ...unsaved };
}

export type LibraryStoreInstance = ReturnType<typeof createLibraryStore>;
