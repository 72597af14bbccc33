// Bringing a work's records from a repository into the store's shape.
import type { NovelPayload } from '../storage/repository';
import { createChapterRecord } from '../model/constructors';
import { defaultChapterTitle } from '../model/names';
import { normalizeChapter } from '../model/normalize';
import { normalizeChapterOrder, sortVolumes } from '../model/order';
import type { Chapter, Volume } from '../model/records';

export function volumesOfWork(volumes: readonly Volume[] | undefined, novelId: string): Volume[] {
  return sortVolumes((volumes ?? []).filter((volume) => volume.novelId === novelId));
}

/** Normalised chapters in reading order. */
export function chaptersOfWork(chapters: readonly unknown[] | undefined, volumes: readonly Volume[], novelId: string): Chapter[] {
  return normalizeChapterOrder(
    (chapters ?? []).map((chapter) => normalizeChapter(chapter, novelId)),
    volumes,
  );
}

export function defaultChapter(novelId: string): Chapter {
  return createChapterRecord(defaultChapterTitle(1), novelId, null, 0);
}

/** The remembered chapter when it is one of the chapters, else the first. */
export function openChapterId(chapters: readonly Chapter[], remembered: string | null | undefined): string | null {
  return chapters.find((chapter) => chapter.id === remembered)?.id ?? chapters[0]?.id ?? null;
}

export interface OpenedWork {
  chapters: Chapter[];
  volumes: Volume[];
  /** A default chapter made because the work had none; the caller saves it. */
  created: Chapter | null;
  currentChapterId: string | null;
}

/** A work as it opens: at least one chapter, the remembered chapter open when it still exists. */
export function openWorkFrom(payload: Pick<NovelPayload, 'chapters' | 'volumes' | 'currentChapterId'>, novelId: string): OpenedWork {
  const volumes = sortVolumes(payload.volumes ?? []);
  let chapters = chaptersOfWork(payload.chapters, volumes, novelId);
  let created: Chapter | null = null;
  if (chapters.length === 0) {
    created = defaultChapter(novelId);
    chapters = [created];
  }
  return { chapters, volumes, created, currentChapterId: openChapterId(chapters, payload.currentChapterId) };
}

export function revisionOf(value: unknown): number {
  const revision = Number(value);
  return Number.isFinite(revision) ? revision : 0;
}
