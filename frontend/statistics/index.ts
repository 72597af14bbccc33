// Writing statistics: the floating companion, the calendar and the writing timer.
export { FloatingCompanion } from './FloatingCompanion';
export { useCompanionDock } from './useCompanionDock';
export { isCountingStatus, type TimerStatus, timerStatusTextKey } from './timerStatus';
export { useWritingTimer, WithTimerStatus } from './useWritingTimer';
export { WritingCalendar } from './WritingCalendar';
