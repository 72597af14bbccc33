// The window event through which the chapter editor hands over its unsaved text.

export const FLUSH_SAVE_EVENT = 'tamsel-flush-save';

export interface FlushSaveDetail {
  /** The editor passes the promise of its own save; the last promise given is the one waited for. */
  waitUntil(promise: Promise<unknown>): void;
}

/** Asks the editor for its unsaved text and waits for that save; with no editor listening it ends at once. */
export async function requestEditorFlush(target: EventTarget | null = typeof window === 'undefined' ? null : window): Promise<void> {
  let pending: Promise<unknown> = Promise.resolve();
  const detail: FlushSaveDetail = {
    waitUntil(promise) {
      pending = promise;
    },
  };
  target?.dispatchEvent(new CustomEvent<FlushSaveDetail>(FLUSH_SAVE_EVENT, { detail }));
  await pending;
}
