// Creative data: shown at once, written 800 ms after the last change.
import { nowIso } from '../model/ids';
import { normalizeCreativeData } from '../model/normalize';
import type { CreativeData } from '../model/records';
import type { StoreContext } from './context';
import { messageOf, storeText } from './messages';
import type { LibraryStoreActions } from './state';

const CREATIVE_SAVE_DELAY_MS = 800;

export function creativeActions(ctx: StoreContext): Pick<LibraryStoreActions, 'updateCreativeData' | 'flushCreativeData'> {
  const { get, set } = ctx;
  let pending: CreativeData | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;

  function cancelTimer(): void {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  }

  async function savePending(): Promise<void> {
    cancelTimer();
    const data = pending;
    if (!data) return;
    pending = null;
    try {
      await (await ctx.repository()).saveCreativeData(data);
    } catch (error) {
      pending ??= data;
      set({ creativeSaveStatus: 'error', creativeError: messageOf(error) ?? storeText.creativeSaveFailed() });
      throw error;
    }
    if (pending === null && get().currentNovelId === data.novelId) {
      set({ creativeSaveStatus: 'saved', creativeError: null });
    }
  }

  return {
    updateCreativeData(data) {
      const novelId = get().currentNovelId;
      if (novelId === null || data.novelId !== novelId) return;
      const next = { ...normalizeCreativeData(data, novelId), updatedAt: nowIso() };
      pending = next;
      set({ creativeData: next, creativeSaveStatus: 'saving', creativeError: null });
      cancelTimer();
      timer = setTimeout(() => {
        // A failure shows in the status; the data stays pending for the next change or flush.
        savePending().catch(() => undefined);
      }, CREATIVE_SAVE_DELAY_MS);
    },

    flushCreativeData: savePending,
  };
}
