// The writing timer's states and how the editor and the companion name them.
import type { MessageKey } from '../i18n/translate';

export type TimerStatus = 'ready' | 'recording' | 'paused' | 'focus';

const timerTextKeys: Record<TimerStatus, MessageKey> = {
  focus: 'floating.focusRecording',
  recording: 'floating.recording',
  paused: 'floating.autoPaused',
  ready: 'floating.autoReady',
};

export function timerStatusTextKey(status: TimerStatus): MessageKey {
  return timerTextKeys[status];
}

/** Counting: recording or the focus timer. */
export function isCountingStatus(status: TimerStatus): boolean {
  return status === 'recording' || status === 'focus';
}
