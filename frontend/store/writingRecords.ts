// Today's writing record.
import { localDateKey } from '../model/ids';
import type { WritingRecord } from '../model/records';

/** The record of the local date, or a fresh zero record that exists only in memory until it is saved. */
export function getTodayRecord(records: readonly WritingRecord[], today: string = localDateKey()): WritingRecord {
  return records.find((record) => record.date === today) ?? { id: `writing-${today}`, date: today, words: 0, minutes: 0 };
}

/** The records with `record` in place of the one with its id, moved to the end. */
export function replaceWritingRecord(records: readonly WritingRecord[], record: WritingRecord): WritingRecord[] {
  return [...records.filter((candidate) => candidate.id !== record.id), record];
}

/** The words of the records dated in the current local month. */
export function getMonthWords(records: readonly WritingRecord[], today: string = localDateKey()): number {
  const month = today.slice(0, 7);
  return records.reduce((sum, record) => (record.date.startsWith(month) ? sum + record.words : sum), 0);
}
