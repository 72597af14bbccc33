// Checking the writing goals typed into the settings dialog before anything is saved.
import type { MessageKey } from '../i18n/translate';

export const DAILY_GOAL_RANGE = { min: 100, max: 50_000, step: 100 } as const;
export const MONTHLY_GOAL_RANGE = { min: 1000, max: 2_000_000, step: 1000 } as const;

// Plain decimal notation only: "1e3" or "0x1F4" are numbers to a script, not to a writer.
const DECIMAL = /^[+-]?(\d+(\.\d*)?|\.\d+)$/;

/** The field's number: white space around it ignored, an empty field 0, anything not decimal NaN. */
function readGoalField(text: string): number {
  const trimmed = text.trim();
  if (trimmed === '') return 0;
  return DECIMAL.test(trimmed) ? Number(trimmed) : Number.NaN;
}

function isGoal(value: number, range: { min: number; max: number }): boolean {
  return Number.isInteger(value) && value >= range.min && value <= range.max;
}

export type GoalCheck = { ok: true; daily: number; monthly: number } | { ok: false; error: MessageKey };

/** The daily goal is checked first; the two goals are not compared with each other. */
export function checkGoals(dailyText: string, monthlyText: string): GoalCheck {
  const daily = readGoalField(dailyText);
  if (!isGoal(daily, DAILY_GOAL_RANGE)) return { ok: false, error: 'settings.dailyGoalError' };
  const monthly = readGoalField(monthlyText);
  if (!isGoal(monthly, MONTHLY_GOAL_RANGE)) return { ok: false, error: 'settings.monthGoalError' };
  return { ok: true, daily, monthly };
}
