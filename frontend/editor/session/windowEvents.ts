// What the window asks of the open chapter's session: a flush before the page acts on the stored
// text, an assistant's edit, showing a search match, and the page going away.
import {
  AI_EDIT_EVENT,
  FLUSH_SAVE_EVENT,
  REVEAL_SEARCH_MATCH_EVENT,
  type AiEditRequest,
  type FlushSaveDetail,
  type RevealSearchMatchDetail,
} from '../editorEvents';

export interface WindowRequests {
  flushPendingEdits(): Promise<void>;
  applyAiEdit(request: AiEditRequest | undefined): void;
  revealSearchMatch(detail: RevealSearchMatchDetail | undefined): void;
  /** Given only where unsynchronised text is kept on the device. */
  pageHide?: () => void;
}

/** Listens on the window for the session's requests; returns what stops listening. */
export function listenToWindow(requests: WindowRequests): () => void {
  const detachers: Array<() => void> = [];
  const listenOnWindow = (type: string, listener: (event: Event) => void) => {
    window.addEventListener(type, listener);
    detachers.push(() => window.removeEventListener(type, listener));
  };

  listenOnWindow(FLUSH_SAVE_EVENT, (event) => {
    const detail = (event as CustomEvent<FlushSaveDetail | undefined>).detail;
    detail?.waitUntil?.(requests.flushPendingEdits());
  });
  listenOnWindow(AI_EDIT_EVENT, (event) => requests.applyAiEdit((event as CustomEvent<AiEditRequest>).detail));
  listenOnWindow(REVEAL_SEARCH_MATCH_EVENT, (event) =>
    requests.revealSearchMatch((event as CustomEvent<RevealSearchMatchDetail>).detail),
  );
  const { pageHide } = requests;
  if (pageHide) listenOnWindow('pagehide', () => pageHide());

  return () => {
    for (const detach of detachers.splice(0)) detach();
  };
}
