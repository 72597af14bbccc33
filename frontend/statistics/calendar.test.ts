import { afterEach, describe, expect, it } from 'vitest';
import { localDateKey } from '../model/ids';
import type { WritingRecord } from '../model/records';
import { barHeightPercent, buildCalendarPeriod, formatDuration, periodDays, periodLabel, shiftAnchor, weekdayNames } from './calendar';

const record = (date: string, words: number, minutes = 0): WritingRecord => ({ id: `writing-${date}`, date, words, minutes });
const keys = (cells: { key: string }[]) => cells.map((cell) => cell.key);
const dayKeys = (days: Date[]) => days.map((day) => localDateKey(day));
const originalZone = process.env.TZ;

afterEach(() => {
  process.env.TZ = originalZone;
});

describe('calendar cells', () => {
  it('shows the Monday-to-Sunday week of the anchor; a Sunday belongs to the week before it', () => {
    const sunday = buildCalendarPeriod('week', new Date(2026, 0, 11), []);
    expect(keys(sunday.cells)).toEqual(['2026-01-05', '2026-01-06', '2026-01-07', '2026-01-08', '2026-01-09', '2026-01-10', '2026-01-11']);
    expect(keys(buildCalendarPeriod('week', new Date(2026, 0, 5), []).cells)[0]).toBe('2026-01-05');
  });

  it.each([
    ['a month beginning on a Monday starts with the 1st', new Date(2024, 0, 20), '2024-01-01', '2024-02-04', 35],
    ['a 31-day month beginning on a Sunday shows 42 cells', new Date(2023, 9, 1), '2023-09-25', '2023-11-05', 42],
    ['February of a leap year beginning on a Thursday', new Date(2024, 1, 29), '2024-01-29', '2024-03-03', 35],
  ])('month view: %s', (_name, anchor, first, last, count) => {
    const cells = buildCalendarPeriod('month', anchor, []).cells;
    expect([cells[0]?.key, cells.at(-1)?.key, cells.length]).toEqual([first, last, count]);
  });

  it('never shows more than 42 cells, and every month view covers whole weeks', () => {
    for (let month = 0; month < 12 * 30; month += 1) {
      const days = periodDays('month', new Date(2000, month, 15));
      expect(days.length % 7).toBe(0);
      expect(days.length).toBeLessThanOrEqual(42);
    }
  });

  it('neither skips nor repeats a day across a change of daylight-saving time', () => {
    process.env.TZ = 'Europe/Berlin';
    const march = dayKeys(periodDays('month', new Date(2026, 2, 10)));
    expect(new Set(march).size).toBe(march.length);
    expect(march).toContain('2026-03-29');
    expect(march).toContain('2026-03-30');
    const october = dayKeys(periodDays('week', new Date(2026, 9, 25)));
    expect(october).toEqual(['2026-10-19', '2026-10-20', '2026-10-21', '2026-10-22', '2026-10-23', '2026-10-24', '2026-10-25']);
  });

  it('sums the records of a day and leaves out badly dated ones; negative counts count 0', () => {
    const period = buildCalendarPeriod('week', new Date(2026, 0, 7), [
      record('2026-01-05', 300, 20),
      record('2026-01-05', 200, 10),
      record('2026-1-5', 999, 99),
      record('2026-01-06', -50, 15),
      { id: 'odd', date: '2026-01-07', words: 'many', minutes: Number.NaN } as unknown as WritingRecord,
    ]);
    expect(period.cells.slice(0, 3).map((cell) => [cell.words, cell.minutes])).toEqual([
      [500, 30],
      [0, 15],
      [0, 0],
    ]);
    expect(period.totals).toEqual({ words: 500, minutes: 45, activeDays: 2, averageWords: 250 });
  });

  it('totals only the days of the month in the month view, and scales the bars on them', () => {
    // 2024-01-31 is a Wednesday: the grid runs on to Sunday 2024-02-04.
    const period = buildCalendarPeriod('month', new Date(2024, 0, 15), [
      record('2024-01-10', 1000),
      record('2024-01-11', 100),
      record('2024-01-12', 333),
      record('2024-02-02', 5000),
    ]);
    expect(period.totals).toEqual({ words: 1433, minutes: 0, activeDays: 3, averageWords: 478 });
    expect(period.scale).toBe(1000);
    const outside = period.cells.find((cell) => cell.key === '2024-02-02');
    expect(outside).toMatchObject({ words: 5000, inMonth: false });
    expect([1000, 100, 333, 0].map((words) => barHeightPercent(words, period.scale))).toEqual([72, 12, 24, null]);
  });

  it('gives an average of 0 and no bars to a period without writing', () => {
    const period = buildCalendarPeriod('week', new Date(2026, 0, 7), []);
    expect(period.totals).toEqual({ words: 0, minutes: 0, activeDays: 0, averageWords: 0 });
    expect(period.scale).toBe(1);
    expect(period.cells.map((cell) => barHeightPercent(cell.words, period.scale))).toEqual(Array(7).fill(null));
  });

  it('moves by seven days in the week view and to the 1st of the next or previous month in the month view', () => {
    expect(shiftAnchor('week', new Date(2026, 0, 28), 1).toDateString()).toBe(new Date(2026, 1, 4).toDateString());
    expect(shiftAnchor('month', new Date(2026, 0, 31), 1).toDateString()).toBe(new Date(2026, 1, 1).toDateString());
    expect(shiftAnchor('month', new Date(2026, 0, 31), -1).toDateString()).toBe(new Date(2025, 11, 1).toDateString());
  });
});

describe('calendar texts', () => {
  it.each([
    [0, '0 分钟', '0 min'],
    [59, '59 分钟', '59 min'],
    [60, '1 小时 0 分', '1h 0m'],
    [65, '1 小时 5 分', '1h 5m'],
    [61_000, '1,016 小时 40 分', '1,016h 40m'],
  ])('%i minutes read %s / %s', (minutes, chinese, english) => {
    expect(formatDuration(minutes, 'zh-CN', 'zh-CN')).toBe(chinese);
    expect(formatDuration(minutes, 'en', 'en-US')).toBe(english);
  });

  it('labels the period in the locale, weekdays Monday first', () => {
    const anchor = new Date(2026, 0, 7);
    const week = buildCalendarPeriod('week', anchor, []).cells;
    expect(periodLabel('week', anchor, week, 'en-US')).toBe('Jan 5 – Jan 11');
    expect(periodLabel('month', anchor, [], 'en-US')).toBe('January 2026');
    expect(periodLabel('month', anchor, [], 'zh-CN')).toBe('2026年1月');
    expect(weekdayNames('en-US')).toEqual(['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun']);
    expect(weekdayNames('zh-CN')[0]).toBe('周一');
  });
});
