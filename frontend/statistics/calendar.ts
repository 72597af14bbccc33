// The cells and totals of the writing calendar. Days are local dates at noon, so that a change of
// daylight-saving time never skips or repeats a day.
import { localDateKey } from '../model/ids';
import type { WritingRecord } from '../model/records';
import { pickText, type InterfaceLanguage, type InterfaceLocale } from '../i18n/language';
import { formatCount } from '../i18n/numbers';

export type CalendarView = 'week' | 'month';

export interface CalendarCell {
  date: Date;
  key: string;
  words: number;
  minutes: number;
  inMonth: boolean;
}

interface CalendarTotals {
  words: number;
  minutes: number;
  activeDays: number;
  averageWords: number;
}

export interface CalendarPeriod {
  cells: CalendarCell[];
  totals: CalendarTotals;
  /** The largest word count among the counted cells, at least 1. */
  scale: number;
}

const DATE_KEY = /^\d{4}-\d{2}-\d{2}$/;

function countOf(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 0;
}

/** Words and minutes per date; records whose date is not YYYY-MM-DD are left out. */
function aggregateRecords(records: readonly WritingRecord[]): Map<string, { words: number; minutes: number }> {
  const days = new Map<string, { words: number; minutes: number }>();
  for (const record of records) {
    if (typeof record.date !== 'string' || !DATE_KEY.test(record.date)) continue;
    const day = days.get(record.date) ?? { words: 0, minutes: 0 };
    day.words += countOf(record.words);
    day.minutes += countOf(record.minutes);
    days.set(record.date, day);
  }
  return days;
}

function noonOf(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate(), 12);
}

/** Noon of the local date a YYYY-MM-DD key names. */
export function noonOfKey(key: string): Date {
  const [year, month, day] = key.split('-').map(Number);
  return new Date(year ?? 0, (month ?? 1) - 1, day ?? 1, 12);
}

function addDays(date: Date, days: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days, 12);
}

/** Monday is 0, Sunday 6. */
function weekdayIndex(date: Date): number {
  return (date.getDay() + 6) % 7;
}

function daysFromTo(first: Date, last: Date): Date[] {
  const days: Date[] = [];
  for (let day = first; day <= last; day = addDays(day, 1)) days.push(day);
  return days;
}

/** The days a view shows: the Monday-to-Sunday week of the anchor, or the whole weeks that cover its month. */
export function periodDays(view: CalendarView, anchor: Date): Date[] {
  const noon = noonOf(anchor);
  if (view === 'week') {
    const monday = addDays(noon, -weekdayIndex(noon));
    return daysFromTo(monday, addDays(monday, 6));
  }
  const first = new Date(noon.getFullYear(), noon.getMonth(), 1, 12);
  const last = new Date(noon.getFullYear(), noon.getMonth() + 1, 0, 12);
  return daysFromTo(addDays(first, -weekdayIndex(first)), addDays(last, 6 - weekdayIndex(last)));
}

export function buildCalendarPeriod(view: CalendarView, anchor: Date, records: readonly WritingRecord[]): CalendarPeriod {
  const days = aggregateRecords(records);
  const month = anchor.getMonth();
  const cells = periodDays(view, anchor).map((date): CalendarCell => {
    const key = localDateKey(date);
    const day = days.get(key);
    return { date, key, words: day?.words ?? 0, minutes: day?.minutes ?? 0, inMonth: date.getMonth() === month };
  });
  // The month view totals only the days of its month; the week view all seven.
  const counted = view === 'week' ? cells : cells.filter((cell) => cell.inMonth);
  const words = counted.reduce((sum, cell) => sum + cell.words, 0);
  const minutes = counted.reduce((sum, cell) => sum + cell.minutes, 0);
  const activeDays = counted.filter((cell) => cell.words > 0 || cell.minutes > 0).length;
  return {
    cells,
    totals: { words, minutes, activeDays, averageWords: activeDays === 0 ? 0 : Math.round(words / activeDays) },
    scale: Math.max(1, ...counted.map((cell) => cell.words)),
  };
}

/** The bar's height in percent of the cell, or null for a day without words. */
export function barHeightPercent(words: number, scale: number): number | null {
  if (!(words > 0)) return null;
  return Math.round(Math.max(0.16, words / scale) * 72);
}

/** Previous or next period: 7 days in the week view, the 1st of the neighbouring month in the month view. */
export function shiftAnchor(view: CalendarView, anchor: Date, direction: -1 | 1): Date {
  if (view === 'week') return addDays(noonOf(anchor), 7 * direction);
  return new Date(anchor.getFullYear(), anchor.getMonth() + direction, 1, 12);
}

export function formatDuration(minutes: number, language: InterfaceLanguage, locale: InterfaceLocale): string {
  if (minutes < 60) return pickText(`${formatCount(minutes, locale)} 分钟`, `${formatCount(minutes, locale)} min`, language);
  const hours = formatCount(Math.floor(minutes / 60), locale);
  const rest = minutes % 60;
  return pickText(`${hours} 小时 ${rest} 分`, `${hours}h ${rest}m`, language);
}

export function periodLabel(view: CalendarView, anchor: Date, cells: readonly CalendarCell[], locale: InterfaceLocale): string {
  if (view === 'month') return anchor.toLocaleDateString(locale, { year: 'numeric', month: 'long' });
  const short = (date: Date) => date.toLocaleDateString(locale, { month: 'short', day: 'numeric' });
  const first = cells[0];
  const last = cells[cells.length - 1];
  return first && last ? `${short(first.date)} – ${short(last.date)}` : '';
}

/** The seven short weekday names, Monday first. */
export function weekdayNames(locale: InterfaceLocale): string[] {
  const monday = new Date(2024, 0, 1, 12); // a Monday
  return Array.from({ length: 7 }, (_, index) => addDays(monday, index).toLocaleDateString(locale, { weekday: 'short' }));
}
