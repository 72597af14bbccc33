// Chapter texts the library has not taken: their last write failed (a full disk, a library file that
// went away, a service that does not answer). Each waits here until a write of it succeeds, held on
// the device where the device can hold it, so that closing the window or a crash loses none; they
// are written again by themselves (retrySchedule) and at once when another write succeeds. The
// state's `unsentChapters` tells the save status how many wait and whether the device holds them.
import { reportStorageNotice } from '../storage/storageNotices';
import type { Chapter } from '../model/records';
import { messageOf, storeText } from './messages';
import { RetrySchedule } from './retrySchedule';
import type { DeviceCopy, PendingDraftService } from './services';
import type { LibraryStoreState } from './state';

interface Waiting {
  content: string;
  title: string;
  /** Undefined while the device is still being asked to keep it. */
  copy: DeviceCopy | null | undefined;
}

export interface UnsentChapterTracker {
  /** A write of the chapter failed with `error`. */
  failed(record: Chapter, error: unknown): void;
  /** A write of the chapter succeeded: its text is in the library. */
  written(record: Chapter): void;
  /** The chapter is gone: nothing of it waits. */
  forget(chapterId: string): void;
  /** A write asked for at `startedAt` succeeded: when it was asked after the last failure, the storage is back. */
  storageAnswered(startedAt: number): void;
  /** Whether the device holds each of these chapter texts (asking it to keep those it has not). */
  holdsAll(records: readonly Chapter[]): Promise<boolean>;
}

interface TrackerDeps {
  set(partial: Partial<LibraryStoreState>): void;
  drafts: PendingDraftService;
  isLocalMode(): boolean;
  /** Writes every waiting text again; answers whether something still waits. */
  retry(): Promise<boolean>;
}

export function createUnsentChapterTracker({ set, drafts, isLocalMode, retry }: TrackerDeps): UnsentChapterTracker {
  const waiting = new Map<string, Waiting>();
  const keeping = new Set<Promise<unknown>>();
  const schedule = new RetrySchedule(retry);
  let toldCopy: DeviceCopy | null = null;
  // A write asked for before this (the day's record beside the failing chapter) says nothing new.
  let lastFailureAt = -Infinity;

  /** Texts the device is still being asked about are told once it has answered. */
  function publish(): void {
    const entries = [...waiting.values()].filter((entry) => entry.copy !== undefined);
    set({
      unsentChapters: {
        count: entries.length,
        keptOnDevice: entries.every((entry) => entry.copy !== null),
        copy: toldCopy,
      },
    });
  }

  /** The local edition tells where the text is the first time, and whenever the place changes. */
  function tell(entry: Waiting, copy: DeviceCopy | null, error: unknown): void {
    if (!isLocalMode()) return;
    const reason = messageOf(error);
    if (copy === null) {
      reportStorageNotice({ message: storeText.chapterNotKept(entry.title, reason), lasting: true });
      return;
    }
    if (toldCopy?.folder === copy.folder) return;
    toldCopy = copy;
    reportStorageNotice({ message: storeText.chapterKeptOnDevice(entry.title, reason, copy), lasting: false });
  }

  function keep(record: Chapter, entry: Waiting, error: unknown, told: boolean): void {
    const asked = drafts.keepUnwrittenChapter(record).catch((keepError: unknown) => {
      console.warn(storeText.keepFailed(), keepError);
      return null;
    });
    keeping.add(asked);
    void asked.then((copy) => {
      keeping.delete(asked);
      // A newer text of the chapter is being kept meanwhile, or the chapter was written.
      if (waiting.get(record.id) !== entry) return;
      entry.copy = copy;
      if (told || copy !== null) tell(entry, copy, error);
      publish();
    });
  }

  return {
    failed(record, error) {
      lastFailureAt = Date.now();
      const known = waiting.get(record.id);
      schedule.start();
      if (known?.content === record.content) {
        // Told already; a text the device could not hold is offered to it again, quietly.
        if (known.copy === null) keep(record, known, error, false);
        return;
      }
      const entry: Waiting = { content: record.content, title: record.title, copy: undefined };
      waiting.set(record.id, entry);
      keep(record, entry, error, true);
    },

    written(record) {
      drafts.chapterWritten(record.id, record.content);
      if (!waiting.delete(record.id)) return;
      if (waiting.size === 0) {
        schedule.stop();
        toldCopy = null;
      }
      publish();
    },

    forget(chapterId) {
      if (!waiting.delete(chapterId)) return;
      if (waiting.size === 0) schedule.stop();
      publish();
    },

    storageAnswered(startedAt) {
      if (waiting.size > 0 && startedAt > lastFailureAt) schedule.retryNow();
    },

    async holdsAll(records) {
      while (keeping.size > 0) await Promise.all([...keeping]);
      const copies = await Promise.all(records.map((record) => drafts.keepUnwrittenChapter(record).catch(() => null)));
      return copies.every((copy) => copy !== null);
    },
  };
}
