import { describe, expect, it } from 'vitest';
import { checkGoals } from './goals';

describe('the writing goals check', () => {
  it.each([
    ['500', '15000', { ok: true, daily: 500, monthly: 15000 }],
    ['50000', '1000', { ok: true, daily: 50000, monthly: 1000 }],
    ['100', '2000000', { ok: true, daily: 100, monthly: 2000000 }],
    [' 800 ', '\t20000\n', { ok: true, daily: 800, monthly: 20000 }],
    ['800.0', '+20000', { ok: true, daily: 800, monthly: 20000 }],
    ['99', '15000', { ok: false, error: 'settings.dailyGoalError' }],
    ['50001', '15000', { ok: false, error: 'settings.dailyGoalError' }],
    ['1500.5', '15000', { ok: false, error: 'settings.dailyGoalError' }],
    ['', '15000', { ok: false, error: 'settings.dailyGoalError' }],
    ['1e3', '15000', { ok: false, error: 'settings.dailyGoalError' }],
    ['0x1F4', '15000', { ok: false, error: 'settings.dailyGoalError' }],
    ['1,000', '15000', { ok: false, error: 'settings.dailyGoalError' }],
    ['５００', '15000', { ok: false, error: 'settings.dailyGoalError' }],
    ['Infinity', '15000', { ok: false, error: 'settings.dailyGoalError' }],
    ['200', '999', { ok: false, error: 'settings.monthGoalError' }],
    ['200', '2000001', { ok: false, error: 'settings.monthGoalError' }],
    ['200', '', { ok: false, error: 'settings.monthGoalError' }],
    ['200', '1e4', { ok: false, error: 'settings.monthGoalError' }],
    ['99', '999', { ok: false, error: 'settings.dailyGoalError' }],
  ])('daily %j, monthly %j', (daily, monthly, expected) => {
    expect(checkGoals(daily, monthly)).toEqual(expected);
  });
});
