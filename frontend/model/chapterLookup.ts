// Finding a chapter of a long novel by its id on every change of the store. An autosave replaces
// the record in its place, so the place where the chapter was found last time is tried first;
// the list is searched only when the chapter is not there (a move, a deletion, another work).
import type { Chapter } from './records';

export type ChapterFinder = (chapters: readonly Chapter[], chapterId: string | null) => Chapter | undefined;

export function createChapterFinder(): ChapterFinder {
  let place = -1;
  return (chapters, chapterId) => {
    if (chapterId === null) return undefined;
    const guess = chapters[place];
    if (guess !== undefined && guess.id === chapterId) return guess;
    place = chapters.findIndex((chapter) => chapter.id === chapterId);
    return place < 0 ? undefined : chapters[place];
  };
}
