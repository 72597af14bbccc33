// Chapter and writing-record writes. Each write runs on the save queue and takes the newest record
// when it runs, not the copy it was asked with, so no write can roll back newer text, move a chapter
// back to an old place, or re-create a chapter deleted meanwhile.
// The whole save path: docs/save-path.md.
import type { NovelRepository } from '../storage/repository';
import { nowIso } from '../model/ids';
import type { Chapter, WritingRecord } from '../model/records';
import type { SerialQueue } from '../model/async';
import type { LibraryStore, LibraryStoreState } from './state';

interface UnwrittenChapter {
  record: Chapter;
  version: number;
}

export interface ChapterWriter {
  /** The chapter changed in memory and must be written. */
  note(record: Chapter): void;
  /** The chapter is gone: a write still queued for it writes nothing. */
  forget(chapterId: string): void;
  /** The work is being deleted: its unwritten chapters are dropped and none of its chapters is written again. */
  closeNovel(novelId: string): void;
  /** The deletion failed: the work's chapters may be written again. */
  reopenNovel(novelId: string): void;
  isUnwritten(chapterId: string): boolean;
  /** The chapters changed in memory whose newest record is not written yet, each with that record. */
  unwrittenRecords(): Chapter[];
  hasFailed(chapterId: string): boolean;
  failedIds(): string[];
  /** An unwritten chapter whose write was never tried (an upload stopped before it) waits for the retry. */
  markFailed(chapterId: string): void;
  /** Inside a queue task: writes the chapter's newest record when one is unwritten. */
  writeLatest(chapterId: string): Promise<void>;
  /** Inside a queue task: writes the record with that id as the state holds it now. */
  writeLatestRecord(fallback: WritingRecord): Promise<void>;
  /** Queues a write of the chapter's newest record and waits for it. */
  queueWrite(chapterId: string): Promise<void>;
  /** Before the open work is replaced: unwritten records keep the last order the state gave them. */
  keepOutgoing(chapters: readonly Chapter[]): void;
  /** Reloaded chapters, with the in-memory text of those not written yet (the reload's order stays). */
  keepUnwrittenText(reloaded: readonly Chapter[]): Chapter[];
}

/** What the writer tells of each chapter write's outcome. */
interface WriteOutcomes {
  failed(record: Chapter, error: unknown): void;
  written(record: Chapter): void;
  forget(chapterId: string): void;
}

interface WriterDeps {
  get(): LibraryStore;
  set(partial: Partial<LibraryStoreState>): void;
  repository(): Promise<NovelRepository>;
  queue: SerialQueue;
  outcomes: WriteOutcomes;
}

/**
 * The repository `repository()` answers, when that answer has already settled: a write then
 * reaches it in the same turn instead of one later. Null when it has not (or is a new answer).
 */
function settledRepository(repository: () => Promise<NovelRepository>): () => NovelRepository | null {
  let known: { answer: Promise<NovelRepository>; value: NovelRepository } | null = null;
  return () => {
    const answer = repository();
    if (known?.answer === answer) return known.value;
    answer.then(
      (value) => {
        known = { answer, value };
      },
      () => undefined,
    );
    return null;
  };
}

export function createChapterWriter({ get, set, repository, queue, outcomes }: WriterDeps): ChapterWriter {
  const unwritten = new Map<string, UnwrittenChapter>();
  const failed = new Set<string>();
  const closedNovels = new Set<string>();
  let version = 0;

  const repositoryNow = settledRepository(repository);
  const inState = (chapterId: string) => get().chapters.find((chapter) => chapter.id === chapterId);
  const newest = (chapterId: string) => inState(chapterId) ?? unwritten.get(chapterId)?.record;

  const writer: ChapterWriter = {
    note(record) {
      if (closedNovels.has(record.novelId)) return;
      version += 1;
      unwritten.set(record.id, { record, version });
    },

    forget(chapterId) {
      unwritten.delete(chapterId);
      failed.delete(chapterId);
      outcomes.forget(chapterId);
    },

    closeNovel(novelId) {
      closedNovels.add(novelId);
      for (const [chapterId, entry] of unwritten) if (entry.record.novelId === novelId) writer.forget(chapterId);
    },

    reopenNovel(novelId) {
      closedNovels.delete(novelId);
    },

    isUnwritten: (chapterId) => unwritten.has(chapterId),
    unwrittenRecords: () =>
      [...unwritten.keys()].flatMap((chapterId) => {
        const record = newest(chapterId);
        return record ? [record] : [];
      }),
    hasFailed: (chapterId) => failed.has(chapterId),
    failedIds: () => [...failed],

    markFailed(chapterId) {
      if (unwritten.has(chapterId)) failed.add(chapterId);
    },

    async writeLatest(chapterId) {
      const entry = unwritten.get(chapterId);
      if (!entry) return;
      const record = newest(chapterId) ?? entry.record;
      try {
        await (repositoryNow() ?? (await repository())).saveChapter(record);
      } catch (error) {
        if (unwritten.has(chapterId)) {
          failed.add(chapterId);
          outcomes.failed(record, error);
        }
        throw error;
      }
      outcomes.written(record);
      // A change made while the write was in flight stays unwritten; its own write follows in the queue.
      if (unwritten.get(chapterId)?.version === entry.version) unwritten.delete(chapterId);
      const recovered = failed.delete(chapterId);
      if (recovered && failed.size === 0 && get().saveStatus === 'error') {
        set({ saveStatus: 'saved', saveError: null, lastSavedAt: nowIso() });
      }
    },

    async writeLatestRecord(fallback) {
      const record = get().writingRecords.find((candidate) => candidate.id === fallback.id) ?? fallback;
      await (repositoryNow() ?? (await repository())).saveWritingRecord(record);
    },

    queueWrite(chapterId) {
      return queue.enqueue(() => writer.writeLatest(chapterId));
    },

    keepOutgoing(chapters) {
      for (const chapter of chapters) {
        const entry = unwritten.get(chapter.id);
        if (entry) entry.record = chapter;
      }
    },

    keepUnwrittenText(reloaded) {
      return reloaded.map((chapter) => {
        const kept = unwritten.has(chapter.id) ? newest(chapter.id) : undefined;
        return kept ? { ...kept, volumeId: chapter.volumeId, position: chapter.position } : chapter;
      });
    },
  };
  return writer;
}
