// Where a dragged chapter would go, read from what lies under the pointer, and the index a drop
// hands to moveChapter.
import { bucketOfChapter, UNFILED_KEY, type DirectoryBucket } from './buckets';

export interface DropTarget {
  volumeId: string | null;
  /** The index of the row the chapter goes before, counted with the dragged chapter still in its bucket. */
  index: number;
  /** Dropped on the section's header: into the volume (or the unfiled chapters), after its last row. */
  onHeader?: true;
}

const volumeOfKey = (key: string) => (key === UNFILED_KEY ? null : key);

/** Reads a zone's data-drop-volume and data-drop-index; a missing or unreadable index counts as 0. */
export function readDropZone(zone: Element): DropTarget | null {
  const volume = zone.getAttribute('data-drop-volume');
  if (volume === null) return null;
  const index = Number.parseInt(zone.getAttribute('data-drop-index') ?? '', 10);
  return { volumeId: volumeOfKey(volume), index: Number.isNaN(index) ? 0 : index };
}

/**
 * The target under the pointer at `clientY`: a drop zone between rows; a row, before it in its upper
 * half and after it in its lower half (`data-drop-row` holds its index); a section's header
 * (`data-drop-head` holds the number of its rows). Null anywhere else.
 */
export function dropTargetAt(element: Element | null, clientY: number): DropTarget | null {
  const zone = element?.closest('[data-drop-volume]');
  if (zone) return readDropZone(zone);
  const key = element?.closest('[data-directory-section]')?.getAttribute('data-directory-section');
  if (!element || key === null || key === undefined) return null;
  const row = element.closest('[data-drop-row]');
  if (row) {
    const index = Number.parseInt(row.getAttribute('data-drop-row') ?? '', 10);
    if (Number.isNaN(index)) return null;
    const box = row.getBoundingClientRect();
    return { volumeId: volumeOfKey(key), index: clientY > box.top + box.height / 2 ? index + 1 : index };
  }
  const head = element.closest('[data-drop-head]');
  const size = Number.parseInt(head?.getAttribute('data-drop-head') ?? '', 10);
  return head && !Number.isNaN(size) ? { volumeId: volumeOfKey(key), index: size, onHeader: true } : null;
}

export const sameDropTarget = (a: DropTarget | null, b: DropTarget | null) =>
  a === b || (a !== null && b !== null && a.volumeId === b.volumeId && a.index === b.index && a.onHeader === b.onHeader);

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
