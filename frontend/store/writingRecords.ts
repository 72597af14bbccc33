// Today's writing record.
import { localDateKey } from '../model/ids';
import type { WritingRecord } from '../model/records';

/** The latest day this page booked words or minutes to. */
let latestBookedDay = '';

/**
 * The writer's today: the local date, except that it does not go back to a day this page has already
 * left. A clock set back a day would otherwise book the words typed now to a day that is over.
 */
export function writingDay(clockDay: string = localDateKey()): string {
  return clockDay < latestBookedDay ? latestBookedDay : clockDay;
}

/** Notes the day a record was booked to, so that later bookings of this page never go to an earlier one. */
export function noteBookedDay(record: WritingRecord): void {
  if (record.date > latestBookedDay) latestBookedDay = record.date;
}

/** The record of the writer's today, or a fresh zero record that exists only in memory until it is saved. */
export function getTodayRecord(records: readonly WritingRecord[], today: string = writingDay()): WritingRecord {
  return records.find((record) => record.date === today) ?? { id: `writing-${today}`, date: today, words: 0, minutes: 0 };
}

/** The records with `record` in place of the one with its id, moved to the end. */
export function replaceWritingRecord(records: readonly WritingRecord[], record: WritingRecord): WritingRecord[] {
  return [...records.filter((candidate) => candidate.id !== record.id), record];
}

/** The words of the records dated in the month of the writer's today. */
export function getMonthWords(records: readonly WritingRecord[], today: string = writingDay()): number {
  const month = today.slice(0, 7);
  return records.reduce((sum, record) => (record.date.startsWith(month) ? sum + record.words : sum), 0);
}
