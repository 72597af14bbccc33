// Drop zones and the index a drop hands to moveChapter.
import { bucketOfChapter, UNFILED_KEY, type DirectoryBucket } from './buckets';

export interface DropTarget {
  volumeId: string | null;
  /** The index of the row the zone stands before, counted with the dragged chapter still in its bucket. */
  index: number;
}

/** Reads a zone's data-drop-volume and data-drop-index; a missing or unreadable index counts as 0. */
export function readDropZone(zone: Element): DropTarget | null {
  const volume = zone.getAttribute('data-drop-volume');
  if (volume === null) return null;
  const index = Number.parseInt(zone.getAttribute('data-drop-index') ?? '', 10);
  return { volumeId: volume === UNFILED_KEY ? null : volume, index: Number.isNaN(index) ? 0 : index };
}

/**
 * moveChapter counts the target bucket without the moved chapter. A zone below the chapter in its own
 * bucket counts it, so the index drops by one there: the chapter lands in the gap the writer chose.
 */
export function moveIndexForDrop(buckets: readonly DirectoryBucket[], chapterId: string, target: DropTarget): number {
  const source = bucketOfChapter(buckets, chapterId);
  if (!source || (source.volume?.id ?? null) !== target.volumeId) return target.index;
  const from = source.chapters.findIndex((chapter) => chapter.id === chapterId);
  return target.index > from ? target.index - 1 : target.index;
}
