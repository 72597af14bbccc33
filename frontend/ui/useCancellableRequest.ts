// One AI request at a time for a view, with the way to abandon it. A cancelled request rests at once:
// its signal aborts (the request layer stops waiting), and whatever it answers later is dropped by the
// view, which asks `isCurrent()` before it shows anything.
import { useCallback, useEffect, useRef, useState } from 'react';

interface StartedRequest {
  signal: AbortSignal;
  /** False once the request was cancelled (or the view went away). */
  isCurrent: () => boolean;
  /** Ends the busy state, unless the request was cancelled meanwhile. */
  finish: () => void;
}

export interface CancellableRequest {
  busy: boolean;
  /** A new request, or null while one runs. */
  start: () => StartedRequest | null;
  cancel: () => void;
}

export function useCancellableRequest(): CancellableRequest {
  const running = useRef<AbortController | null>(null);
  const [busy, setBusy] = useState(false);

  // A view that goes away abandons its request.
  useEffect(
    () => () => {
      running.current?.abort();
      running.current = null;
    },
    [],
  );

  const start = useCallback((): StartedRequest | null => {
    if (running.current) return null;
    const controller = new AbortController();
    running.current = controller;
    setBusy(true);
    const isCurrent = () => running.current === controller;
    return {
      signal: controller.signal,
      isCurrent,
      finish: () => {
        if (!isCurrent()) return;
        running.current = null;
        setBusy(false);
      },
    };
  }, []);

  const cancel = useCallback(() => {
    running.current?.abort();
    running.current = null;
    setBusy(false);
  }, []);

  return { busy, start, cancel };
}
