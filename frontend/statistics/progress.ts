// Today's progress as the floating companion words it.
import type { MessageKey } from '../i18n/translate';

export interface Encouragement {
  key: Extract<MessageKey, 'floating.encouragement' | 'floating.completed'>;
  /** The words to suggest next: what is left of the goal, at most 100. */
  count: number;
}

export function encouragementFor(todayWords: number, dailyGoal: number): Encouragement {
  const remaining = Math.max(0, dailyGoal - todayWords);
  return remaining > 0 ? { key: 'floating.encouragement', count: Math.min(100, remaining) } : { key: 'floating.completed', count: 0 };
}

/** The share of a goal reached, in whole percent, at most 100. */
export function goalPercent(current: number, goal: number): number {
  if (!(goal > 0)) return 100;
  return Math.max(0, Math.min(100, Math.round((current / goal) * 100)));
}

const FEEDBACK_KEYS = ['floating.feedback1', 'floating.feedback2', 'floating.feedback3'] as const satisfies readonly MessageKey[];
export type FeedbackKey = (typeof FEEDBACK_KEYS)[number];

export function randomFeedback(random: () => number = Math.random): FeedbackKey {
  return FEEDBACK_KEYS[Math.min(FEEDBACK_KEYS.length - 1, Math.floor(random() * FEEDBACK_KEYS.length))] ?? 'floating.feedback2';
}
