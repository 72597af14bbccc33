// The directory's buckets: the unfiled chapters, then one per volume in volume order.
import { sortChapters, sortVolumes } from '../model/order';
import type { Chapter, Volume } from '../model/records';

/** The key of the unfiled bucket in drop zones and in the set of collapsed sections. */
export const UNFILED_KEY = '__unfiled__';

export interface DirectoryBucket {
  /** null for the unfiled chapters. */
  volume: Volume | null;
  key: string;
  chapters: Chapter[];
}

export function bucketKey(volumeId: string | null): string {
  return volumeId ?? UNFILED_KEY;
}

/** A chapter whose volume the novel no longer has counts as unfiled, as the store files it. */
export function directoryBuckets(chapters: readonly Chapter[], volumes: readonly Volume[]): DirectoryBucket[] {
  const ordered = sortVolumes(volumes);
  const known = new Set(ordered.map((volume) => volume.id));
  const sorted = sortChapters(chapters);
  const inBucket = (volumeId: string | null) =>
    sorted.filter((chapter) => {
      const own = chapter.volumeId && known.has(chapter.volumeId) ? chapter.volumeId : null;
      return own === volumeId;
    });
  return [
    { volume: null, key: UNFILED_KEY, chapters: inBucket(null) },
    ...ordered.map((volume) => ({ volume, key: volume.id, chapters: inBucket(volume.id) })),
  ];
}

export function bucketOfChapter(buckets: readonly DirectoryBucket[], chapterId: string): DirectoryBucket | undefined {
  return buckets.find((bucket) => bucket.chapters.some((chapter) => chapter.id === chapterId));
}
