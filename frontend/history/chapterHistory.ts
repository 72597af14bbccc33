// The chapter history operations: the snapshots the store takes at fixed points of its save and delete
// paths, the ones the history dialog takes, and listing and deleting entries.
import type { Chapter } from '../model/records';
import { isBlank, plainText } from '../model/text';
import { HistoryRoomError, type HistoryBackend } from './historyBackend';
import { buildHistoryEntry, type ChapterHistoryEntry, type HistoryKind, type HistoryReason } from './historyEntries';
import { historyText } from './historyTexts';
import { automaticSnapshotDue, type LastSnapshot } from './snapshotRule';

export interface ChapterHistoryOptions {
  backend: () => HistoryBackend;
  /** Milliseconds since the epoch; tests pass their own clock. */
  now?: () => number;
}

export interface ChapterHistory {
  setChapterHistoryEnabled(enabled: boolean): void;
  isEnabled(): boolean;
  listChapterHistory(novelId: string): Promise<ChapterHistoryEntry[]>;
  saveManualVersion(chapter: Chapter): Promise<ChapterHistoryEntry>;
  saveDeletedChapterSnapshot(chapter: Chapter): Promise<ChapterHistoryEntry>;
  saveBeforeRestoreSnapshot(chapter: Chapter): Promise<ChapterHistoryEntry | null>;
  /** Null at once when no snapshot is due, so a save that keeps none never waits a step for it. */
  saveAutomaticSnapshot(before: Chapter, newHtml: string): Promise<ChapterHistoryEntry> | null;
  deleteChapterHistory(entryId: string): Promise<void>;
}

export function createChapterHistory(options: ChapterHistoryOptions): ChapterHistory {
  const now = options.now ?? (() => Date.now());
  let enabled = false;
  /** Per chapter, the last snapshot stored in this page. */
  const lastSnapshots = new Map<string, LastSnapshot>();

  async function store(chapter: Chapter, kind: HistoryKind, reason: HistoryReason): Promise<ChapterHistoryEntry> {
    const nowMs = now();
    const entry = await options.backend().store(buildHistoryEntry(chapter, kind, reason, nowMs), nowMs);
    lastSnapshots.set(entry.chapterId, { signature: entry.contentSignature, timeMs: nowMs });
    return entry;
  }

  return {
    setChapterHistoryEnabled(on) {
      enabled = on;
    },
    isEnabled: () => enabled,

    listChapterHistory: (novelId) => options.backend().list(novelId, now()),

    saveManualVersion: (chapter) => store(chapter, 'version', 'manual'),

    async saveDeletedChapterSnapshot(chapter) {
      try {
        return await store(chapter, 'deleted', 'chapter_deleted');
      } catch (error) {
        // The deletion waits for this snapshot; the writer must learn why it did not happen.
        if (error instanceof HistoryRoomError) throw new HistoryRoomError(historyText.noRoomToDelete());
        throw error;
      }
    },

    async saveBeforeRestoreSnapshot(chapter) {
      if (isBlank(plainText(chapter.content))) return null;
      return store(chapter, 'version', 'before_restore');
    },

    saveAutomaticSnapshot(before, newHtml) {
      if (!enabled) return null;
      const due = automaticSnapshotDue({
        oldHtml: before.content,
        newHtml,
        last: lastSnapshots.get(before.id),
        nowMs: now(),
      });
      return due ? store(before, 'version', 'automatic') : null;
    },

    deleteChapterHistory: (entryId) => options.backend().remove(entryId, now()),
  };
}
