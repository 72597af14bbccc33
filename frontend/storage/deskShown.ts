// Background work of the storage (the mirror catch-up after a load: the whole open novel as files)
// waits until the desk is shown, so it does not compete with the start for the page and the host.
// A page whose desk never comes (a failed start) lets it go after a while all the same.
export const DESK_WAIT_LIMIT_MS = 5000;

let markShown: () => void = () => undefined;
const shown = new Promise<void>((resolve) => {
  markShown = resolve;
});

/** The desk has been drawn once. */
export function deskShown(): void {
  markShown();
}

/** Resolves once the desk has been shown, or after `limitMs`. */
export function afterDeskShown(limitMs: number = DESK_WAIT_LIMIT_MS): Promise<void> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<void>((resolve) => {
    timer = setTimeout(resolve, limitMs);
  });
  return Promise.race([shown, limit]).finally(() => clearTimeout(timer));
}
