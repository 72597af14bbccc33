// Closing the window must not lose typing. Before it closes the window, the desktop host calls
// window.__tamselBeforeClose() and waits, at most a few seconds, for the promise it returns; the
// promise settles once the editor's unsaved text is saved. It answers whether that save succeeded
// and never rejects, so a failed save still lets the window close (the text stays where it was kept).

export const CLOSE_GUARD_NAME = '__tamselBeforeClose';

type CloseGuardWindow = Window & { [CLOSE_GUARD_NAME]?: () => Promise<boolean> };

export function installCloseGuard(flush: () => Promise<void>): () => void {
  const target = window as CloseGuardWindow;
  const guard = () =>
    flush().then(
      () => true,
      () => false,
    );
  target[CLOSE_GUARD_NAME] = guard;
  return () => {
    if (target[CLOSE_GUARD_NAME] === guard) delete target[CLOSE_GUARD_NAME];
  };
}
