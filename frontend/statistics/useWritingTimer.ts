// The writing desk's one writing timer, alive while the desk is shown.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useLibraryStore } from '../library/store';
import { isCountingStatus, type TimerStatus } from './timerStatus';
import { createWritingTimer, type WritingTimerMachine } from './writingTimer';

export interface WritingTimer {
  status: TimerStatus;
  /** Counting: recording or focus. */
  isRecording: boolean;
  isFocusTimer: boolean;
  noteWritingActivity: () => void;
  toggleFocusTimer: () => void;
}

export function useWritingTimer(): WritingTimer {
  const [status, setStatus] = useState<TimerStatus>('ready');
  const machine = useRef<WritingTimerMachine | null>(null);

  useEffect(() => {
    const timer = createWritingTimer({
      addWritingMinute: () => useLibraryStore.getState().addWritingMinute(),
      onStatusChange: setStatus,
    });
    machine.current = timer;
    setStatus(timer.status());
    const onBlur = () => timer.pauseForInactiveWindow();
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') timer.pauseForInactiveWindow();
    };
    window.addEventListener('blur', onBlur);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      window.removeEventListener('blur', onBlur);
      document.removeEventListener('visibilitychange', onVisibility);
      timer.dispose();
      machine.current = null;
    };
  }, []);

  const noteWritingActivity = useCallback(() => machine.current?.noteWritingActivity(), []);
  const toggleFocusTimer = useCallback(() => machine.current?.toggleFocusTimer(), []);

  return {
    status,
    isRecording: isCountingStatus(status),
    isFocusTimer: status === 'focus',
    noteWritingActivity,
    toggleFocusTimer,
  };
}
