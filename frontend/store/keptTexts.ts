// Chapter texts that an earlier run kept on the device because the library refused them (the local
// edition keeps them in files of the host) come back at the start, as the cloud edition's drafts do:
// a chapter the library still holds as the text was typed over takes the kept text and is saved
// again; one saved differently since keeps its stored text, and the kept text stays on the device.
import type { Chapter } from '../model/records';
import type { NovelRepository } from '../storage/repository';
import type { DraftRestoreCounts, KeptChapterText, PendingDraftService, RestoredChapterDraft } from './services';

export interface KeptTextsApplied {
  chapters: Chapter[];
  restored: RestoredChapterDraft[];
  conflicted: KeptChapterText[];
  /** Kept texts the library already holds: they may go. */
  settled: KeptChapterText[];
}

/** Puts kept texts into the chapters they belong to; texts of other chapters are left out. */
export function applyKeptTexts(chapters: readonly Chapter[], kept: readonly KeptChapterText[]): KeptTextsApplied {
  const applied: KeptTextsApplied = { chapters: [], restored: [], conflicted: [], settled: [] };
  const byChapter = new Map(kept.map((text) => [text.chapterId, text]));
  for (const chapter of chapters) {
    const text = byChapter.get(chapter.id);
    if (!text || text.novelId !== chapter.novelId) {
      applied.chapters.push(chapter);
    } else if (text.content === chapter.content) {
      applied.settled.push(text);
      applied.chapters.push(chapter);
    } else if (text.baseUpdatedAt !== chapter.updatedAt) {
      applied.conflicted.push(text);
      applied.chapters.push(chapter);
    } else {
      const after = { ...chapter, content: text.content, updatedAt: text.stagedAt };
      applied.restored.push({ before: chapter, after, stagedAt: text.stagedAt });
      applied.chapters.push(after);
    }
  }
  return applied;
}

export interface KeptTextsAtStart {
  /** The open work's chapters with their kept texts in place. */
  chapters: Chapter[];
  /** Every chapter to save again, of any work. */
  restored: RestoredChapterDraft[];
  counts: DraftRestoreCounts | null;
}

/**
 * The kept texts for the open work's chapters and those of other works (read from the library).
 * Texts of chapters the library no longer has stay on the device untouched.
 */
export async function bringBackKeptTexts(
  drafts: PendingDraftService,
  repository: NovelRepository,
  openWork: { novelId: string; chapters: Chapter[] },
  knownNovelIds: ReadonlySet<string>,
): Promise<KeptTextsAtStart> {
  const kept = await drafts.keptChapterTexts();
  if (kept.length === 0) return { chapters: openWork.chapters, restored: [], counts: null };
  const open = applyKeptTexts(openWork.chapters, kept);
  const results = [open];
  const otherWorks = new Set(kept.map((text) => text.novelId).filter((id) => id !== openWork.novelId && knownNovelIds.has(id)));
  for (const novelId of otherWorks) results.push(applyKeptTexts((await repository.loadNovel(novelId)).chapters, kept));
  for (const result of results) for (const text of result.settled) drafts.chapterWritten(text.chapterId, text.content);
  const restored = results.flatMap((result) => result.restored);
  const conflicted = results.reduce((sum, result) => sum + result.conflicted.length, 0);
  return { chapters: open.chapters, restored, counts: { restored: restored.length, conflicted } };
}
