// The order of volumes and chapters. A novel has one chapter sequence: the unfiled chapters first,
// then each volume's chapters in volume order; `position` is the index in that sequence.
import type { Chapter, ChapterStructureEntry, Volume } from './records';

interface Positioned {
  position: number;
}

/** By position; a position that is not a whole number ≥ 0 counts as the record's index. Stable. */
function sortByPosition<T extends Positioned>(records: readonly T[]): T[] {
  return records
    .map((record, index) => {
      const position = record.position;
      return { record, key: Number.isInteger(position) && position >= 0 ? position : index };
    })
    .sort((a, b) => a.key - b.key)
    .map(({ record }) => record);
}

export function sortVolumes<T extends Volume>(volumes: readonly T[]): T[] {
  return sortByPosition(volumes);
}

export function sortChapters<T extends Chapter>(chapters: readonly T[]): T[] {
  return sortByPosition(chapters);
}

function volumeIdOf(chapter: Chapter): string | null {
  return chapter.volumeId ?? null;
}

export function chaptersInVolume<T extends Chapter>(chapters: readonly T[], volumeId: string | null): T[] {
  return sortChapters(chapters).filter((chapter) => volumeIdOf(chapter) === volumeId);
}

/** Buckets in sequence order: unfiled first, then one per volume in volume order. */
function bucketsOf<T extends Chapter>(orderedChapters: readonly T[], orderedVolumes: readonly Volume[]): Map<string | null, T[]> {
  const buckets = new Map<string | null, T[]>([[null, []]]);
  for (const volume of orderedVolumes) buckets.set(volume.id, []);
  for (const chapter of orderedChapters) {
    const bucket = buckets.get(volumeIdOf(chapter)) ?? buckets.get(null);
    bucket?.push(chapter);
  }
  return buckets;
}

/**
 * Joins the buckets and gives every chapter its bucket's volume and its index in the sequence. A
 * chapter already there stays the same record, so what is kept per record (its word count, its
 * directory row) is not made again for every chapter of a long novel when one of them moves.
 */
function joinBuckets<T extends Chapter>(buckets: Map<string | null, T[]>): T[] {
  const result: T[] = [];
  for (const [volumeId, bucket] of buckets) {
    for (const chapter of bucket) {
      const position = result.length;
      result.push(chapter.volumeId === volumeId && chapter.position === position ? chapter : { ...chapter, volumeId, position });
    }
  }
  return result;
}

export function normalizeChapterOrder<T extends Chapter>(chapters: readonly T[], volumes: readonly Volume[]): T[] {
  return joinBuckets(bucketsOf(sortChapters(chapters), sortVolumes(volumes)));
}

function clampIndex(index: number, length: number): number {
  const whole = Math.trunc(index);
  if (Number.isNaN(whole)) return 0;
  return Math.min(Math.max(whole, 0), length);
}

/** Moves a chapter to `index` of the target bucket, counted without the moved chapter. */
export function moveChapterInOrder<T extends Chapter>(
  chapters: readonly T[],
  volumes: readonly Volume[],
  chapterId: string,
  targetVolumeId: string | null,
  targetIndex: number,
): T[] {
  const orderedVolumes = sortVolumes(volumes);
  const normalized = normalizeChapterOrder(chapters, orderedVolumes);
  const moved = normalized.find((chapter) => chapter.id === chapterId);
  if (!moved) return normalized;
  const target = orderedVolumes.some((volume) => volume.id === targetVolumeId) ? targetVolumeId : null;
  const buckets = bucketsOf(
    normalized.filter((chapter) => chapter !== moved),
    orderedVolumes,
  );
  const bucket = buckets.get(target) ?? [];
  bucket.splice(clampIndex(targetIndex, bucket.length), 0, { ...moved, volumeId: target });
  return joinBuckets(buckets);
}

export function moveVolumeInOrder<V extends Volume, T extends Chapter>(
  volumes: readonly V[],
  chapters: readonly T[],
  volumeId: string,
  targetIndex: number,
): { volumes: V[]; chapters: T[] } {
  const ordered = sortVolumes(volumes);
  const moved = ordered.find((volume) => volume.id === volumeId);
  if (!moved) return { volumes: ordered, chapters: normalizeChapterOrder(chapters, ordered) };
  const others = ordered.filter((volume) => volume !== moved);
  others.splice(clampIndex(targetIndex, others.length), 0, moved);
  const renumbered = others.map((volume, position) => ({ ...volume, position }));
  return { volumes: renumbered, chapters: normalizeChapterOrder(chapters, renumbered) };
}

/** Drops a volume; its chapters become unfiled, behind the chapters that were unfiled already. */
export function removeVolumeFromOrder<V extends Volume, T extends Chapter>(
  volumes: readonly V[],
  chapters: readonly T[],
  volumeId: string,
): { volumes: V[]; chapters: T[] } {
  const ordered = sortVolumes(volumes);
  if (!ordered.some((volume) => volume.id === volumeId)) {
    return { volumes: ordered, chapters: normalizeChapterOrder(chapters, ordered) };
  }
  const remaining = ordered.filter((volume) => volume.id !== volumeId).map((volume, position) => ({ ...volume, position }));
  return { volumes: remaining, chapters: normalizeChapterOrder(chapters, remaining) };
}

export function chapterStructureEntries(chapters: readonly Chapter[]): ChapterStructureEntry[] {
  return sortChapters(chapters).map((chapter, position) => ({
    id: chapter.id,
    volumeId: volumeIdOf(chapter),
    position,
  }));
}
