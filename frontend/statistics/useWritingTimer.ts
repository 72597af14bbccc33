// The writing desk's one writing timer, alive while the desk is shown. Its state is followed by the
// components that show it (the editor's meta row and the floating companion), not by the desk: the
// first key of a writing spell starts the timer, and redrawing the whole desk for that held the key up.
import { useEffect, useState, useSyncExternalStore, type ReactNode } from 'react';
import { useLibraryStore } from '../store';
import { isCountingStatus, type TimerStatus } from './timerStatus';
import { createWritingTimer, type WritingTimerMachine } from './writingTimer';

export interface WritingTimer {
  readonly status: TimerStatus;
  /** Counting: recording or focus. */
  readonly isRecording: boolean;
  readonly isFocusTimer: boolean;
  noteWritingActivity: () => void;
  toggleFocusTimer: () => void;
  /** Told after every change of the state. */
  subscribe: (listener: () => void) => () => void;
}

class DeskWritingTimer implements WritingTimer {
  private current: TimerStatus = 'ready';
  private machine: WritingTimerMachine | null = null;
  private readonly listeners = new Set<() => void>();

  get status(): TimerStatus {
    return this.current;
  }

  get isRecording(): boolean {
    return isCountingStatus(this.current);
  }

  get isFocusTimer(): boolean {
    return this.current === 'focus';
  }

  noteWritingActivity = (): void => this.machine?.noteWritingActivity();

  toggleFocusTimer = (): void => this.machine?.toggleFocusTimer();

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Runs the timer and its window listeners until the returned function stops them. */
  start(): () => void {
    const machine = createWritingTimer({
      addWritingMinute: () => useLibraryStore.getState().addWritingMinute(),
      onStatusChange: (status) => this.show(status),
    });
    this.machine = machine;
    this.show(machine.status());
    const onBlur = () => machine.pauseForInactiveWindow();
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') machine.pauseForInactiveWindow();
    };
    window.addEventListener('blur', onBlur);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      window.removeEventListener('blur', onBlur);
      document.removeEventListener('visibilitychange', onVisibility);
      machine.dispose();
      if (this.machine === machine) this.machine = null;
    };
  }

  private show(status: TimerStatus): void {
    if (status === this.current) return;
    this.current = status;
    for (const listener of [...this.listeners]) listener();
  }
}

/** The desk's timer: the same object for the life of the desk; its state changes redraw no one here. */
export function useWritingTimer(): WritingTimer {
  const [timer] = useState(() => new DeskWritingTimer());
  useEffect(() => timer.start(), [timer]);
  return timer;
}

/** The timer's state, for a component that shows it. */
function useTimerStatus(timer: WritingTimer): TimerStatus {
  return useSyncExternalStore(timer.subscribe, () => timer.status);
}

/** Draws `children` with the timer's state, so that a change redraws only what they return. */
export function WithTimerStatus({ timer, children }: { timer: WritingTimer; children: (status: TimerStatus) => ReactNode }) {
  return children(useTimerStatus(timer));
}
