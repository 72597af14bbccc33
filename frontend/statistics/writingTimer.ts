// The writing timer: counts active writing time and hands over one minute per full minute counted.
// It starts itself when the writer types and pauses itself after two idle minutes or when the window
// loses focus; the focus timer keeps counting until it is turned off.
import { isCountingStatus, type TimerStatus } from './timerStatus';

export type { TimerStatus };

const IDLE_LIMIT_MS = 120_000;
const TICK_MS = 1000;
/** A tick that comes late (a busy or sleeping machine) counts at most this much. */
const MAX_TICK_MS = 5000;
const MINUTE_MS = 60_000;

export interface WritingTimerOptions {
  /** Saves one writing minute; a failure only warns, the minute is not retried. */
  addWritingMinute: () => Promise<void>;
  onStatusChange: (status: TimerStatus) => void;
  isPageHidden?: () => boolean;
  now?: () => number;
}

export interface WritingTimerMachine {
  status(): TimerStatus;
  noteWritingActivity(): void;
  toggleFocusTimer(): void;
  /** The window lost focus or the page became hidden. */
  pauseForInactiveWindow(): void;
  dispose(): void;
}

export function createWritingTimer(options: WritingTimerOptions): WritingTimerMachine {
  const now = options.now ?? (() => Date.now());
  const isPageHidden = options.isPageHidden ?? (() => typeof document !== 'undefined' && document.visibilityState === 'hidden');
  let status: TimerStatus = 'ready';
  let reference = now();
  let accumulated = 0;
  let idleTimeout: ReturnType<typeof setTimeout> | null = null;
  // The clock ticks only while the timer counts: a page standing idle is woken by nothing.
  let interval: ReturnType<typeof setInterval> | null = null;

  const cancelIdle = () => {
    if (idleTimeout !== null) clearTimeout(idleTimeout);
    idleTimeout = null;
  };

  const followStatus = () => {
    const counting = isCountingStatus(status);
    if (counting && interval === null) interval = setInterval(tick, TICK_MS);
    if (!counting && interval !== null) {
      clearInterval(interval);
      interval = null;
    }
  };

  // Time between the last tick and a change of state is not counted.
  const change = (next: TimerStatus) => {
    reference = now();
    if (next === status) return;
    status = next;
    followStatus();
    options.onStatusChange(next);
  };

  const tick = () => {
    const current = now();
    const elapsed = Math.min(current - reference, MAX_TICK_MS);
    reference = current;
    if (!isCountingStatus(status)) return;
    accumulated += Math.max(0, elapsed);
    if (accumulated < MINUTE_MS) return;
    accumulated -= MINUTE_MS;
    options.addWritingMinute().catch((error: unknown) => console.warn('Writing timer save failed', error));
  };

  return {
    status: () => status,

    noteWritingActivity() {
      if (isPageHidden() || status === 'focus') return;
      if (status !== 'recording') change('recording');
      cancelIdle();
      idleTimeout = setTimeout(() => {
        idleTimeout = null;
        if (status === 'recording') change('paused');
      }, IDLE_LIMIT_MS);
    },

    toggleFocusTimer() {
      cancelIdle();
      change(status === 'focus' ? 'paused' : 'focus');
    },

    pauseForInactiveWindow() {
      if (status !== 'recording') return;
      cancelIdle();
      change('paused');
    },

    dispose() {
      if (interval !== null) clearInterval(interval);
      interval = null;
      cancelIdle();
    },
  };
}
