// The chapters as the directory lays them out. An autosave replaces one chapter record (its text,
// summary and time) and moves nothing, so the directory is laid out again only when a chapter's
// place or title changes (or its summary appears or goes, which changes its row's height); each
// row follows its own record, and a save redraws only the saved chapter's row.
import { useRef, useState } from 'react';
import { createChapterFinder } from '../model/chapterLookup';
import type { Chapter } from '../model/records';
import { useLibraryStore } from '../store';

/** Whether both lists lay the directory out alike: the same chapters in the same places and titles. */
function sameDirectoryPlaces(shown: readonly Chapter[], next: readonly Chapter[]): boolean {
  if (shown === next) return true;
  if (shown.length !== next.length) return false;
  for (let index = 0; index < next.length; index += 1) {
    const before = shown[index]!;
    const after = next[index]!;
    if (before === after) continue;
    if (
      before.id !== after.id ||
      before.title !== after.title ||
      (before.volumeId ?? null) !== (after.volumeId ?? null) ||
      before.position !== after.position ||
      (before.summary === '') !== (after.summary === '')
    ) {
      return false;
    }
  }
  return true;
}

/**
 * The store's chapters, kept as last shown while only their texts change. Records in it may be
 * older than the store's: read a chapter's own record with `useChapterRecord`.
 */
export function useDirectoryChapters(): Chapter[] {
  const shown = useRef<Chapter[] | null>(null);
  const chapters = useLibraryStore((state) => {
    const previous = shown.current;
    return previous !== null && sameDirectoryPlaces(previous, state.chapters) ? previous : state.chapters;
  });
  shown.current = chapters;
  return chapters;
}

/** The store's record of the chapter, or `shown` while the store no longer has it. */
export function useChapterRecord(shown: Chapter): Chapter {
  const [find] = useState(createChapterFinder);
  return useLibraryStore((state) => find(state.chapters, shown.id)) ?? shown;
}
