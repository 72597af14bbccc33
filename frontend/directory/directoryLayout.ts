// The directory as sections of items for the window: with volumes, each bucket's zones and rows
// (zone k is item 2k, row k item 2k + 1); without, one list of rows.
import type { Chapter } from '../model/records';
import type { DirectoryBucket } from './buckets';
import type { WindowSection } from '../ui/listWindow';

/** Sidebars with fewer chapters than this build every row. */
export const WINDOW_FROM_CHAPTERS = 150;

/** What the directory's gaps carry, so that a look at the page tells them from rows. */
export const DIRECTORY_GAP_MARK = 'data-directory-gap';

/** The heights of what has not been built yet, until it is measured. */
export const ESTIMATED_HEIGHT = {
  zone: 8,
  row: 50,
  rowWithSummary: 68,
  sectionHead: 40,
  managerRow: 44,
  managerSectionHead: 60,
} as const;

export interface DirectoryLayout {
  /** The measured height of a built item, else the estimate. */
  heightOf: (key: string, estimate: number) => number;
  /** Chapters whose rows are built wherever they are: open, dragged, with a menu, being renamed. */
  rowsInUse: ReadonlySet<string | null>;
}

export const sectionHeadKey = (bucket: DirectoryBucket) => `head:${bucket.key}`;

function rowHeight(chapter: Chapter, layout: DirectoryLayout): number {
  return layout.heightOf(chapter.id, chapter.summary !== '' ? ESTIMATED_HEIGHT.rowWithSummary : ESTIMATED_HEIGHT.row);
}

function rowsInUse(chapters: readonly Chapter[], layout: DirectoryLayout, itemOfRow: (index: number) => number): Set<number> {
  return new Set(chapters.flatMap((chapter, index) => (layout.rowsInUse.has(chapter.id) ? [itemOfRow(index)] : [])));
}

export function bucketSections(
  buckets: readonly DirectoryBucket[],
  collapsed: ReadonlySet<string>,
  layout: DirectoryLayout,
): WindowSection[] {
  return buckets.map((bucket) => ({
    headHeight: layout.heightOf(sectionHeadKey(bucket), ESTIMATED_HEIGHT.sectionHead),
    itemHeights: collapsed.has(bucket.key)
      ? []
      : [ESTIMATED_HEIGHT.zone, ...bucket.chapters.flatMap((chapter) => [rowHeight(chapter, layout), ESTIMATED_HEIGHT.zone])],
    pinned: rowsInUse(bucket.chapters, layout, (index) => 2 * index + 1),
  }));
}

export function flatSection(chapters: readonly Chapter[], layout: DirectoryLayout): WindowSection {
  return {
    headHeight: 0,
    itemHeights: chapters.map((chapter) => rowHeight(chapter, layout)),
    pinned: rowsInUse(chapters, layout, (index) => index),
  };
}
