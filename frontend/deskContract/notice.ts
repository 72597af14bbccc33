// The short notice at the bottom of the window: the latest message, for 9 seconds after it arrived.

export const NOTICE_DURATION_MS = 9000;

/** The message a notice event carries, trimmed; null when it has none worth showing. */
export function noticeMessage(detail: unknown): string | null {
  if (typeof detail !== 'object' || detail === null) return null;
  const message = (detail as { message?: unknown }).message;
  if (typeof message !== 'string') return null;
  const trimmed = message.trim();
  return trimmed === '' ? null : trimmed;
}

export interface NoticeController {
  show(message: string): void;
  dispose(): void;
}

/** A newer message replaces the shown one and restarts the 9 seconds. */
export function createNoticeController(onChange: (message: string | null) => void): NoticeController {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const stop = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  return {
    show(message) {
      stop();
      onChange(message);
      timer = setTimeout(() => {
        timer = null;
        onChange(null);
      }, NOTICE_DURATION_MS);
    },
    dispose: stop,
  };
}
