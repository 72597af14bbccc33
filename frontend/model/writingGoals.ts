// The writing goals a library starts with, and falls back to when a stored goal is unusable.
export const DEFAULT_DAILY_WORD_GOAL = 500;
export const DEFAULT_MONTHLY_WORD_GOAL = 15000;
