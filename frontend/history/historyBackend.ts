// Where chapter history entries are kept. Every backend answers a work's entries newest first and keeps
// the limits itself.
import type { ChapterHistoryEntry } from './historyEntries';

export interface HistoryBackend {
  /** The work's entries, pruned and newest first. */
  list(novelId: string, nowMs: number): Promise<ChapterHistoryEntry[]>;
  /** Stores the entry (replacing one of the same id), prunes what it touched and answers the entry as stored. */
  store(entry: ChapterHistoryEntry, nowMs: number): Promise<ChapterHistoryEntry>;
  remove(entryId: string, nowMs: number): Promise<void>;
}

/** The writer-facing error of a store that ran out of room, so no deletion is refused without a reason. */
export class HistoryRoomError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'HistoryRoomError';
  }
}

export function isQuotaError(error: unknown): boolean {
  const name = typeof error === 'object' && error !== null ? (error as { name?: unknown }).name : undefined;
  return name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED';
}
