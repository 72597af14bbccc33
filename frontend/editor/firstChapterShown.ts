// A User Timing mark for the moment the first chapter of this page stands painted in the editor,
// so a start can be timed even by a tool that attaches to the page after the desk appeared.
import { afterNextPaint } from '../ui/afterNextPaint';

export const FIRST_CHAPTER_SHOWN_MARK = 'tamsel:first-chapter-shown';

let marked = false;

/** Marks, once per page, the paint after the first chapter's text went into the editor. */
export function markFirstChapterShown(): void {
  if (marked || typeof performance === 'undefined' || typeof requestAnimationFrame === 'undefined') return;
  marked = true;
  afterNextPaint(() => performance.mark(FIRST_CHAPTER_SHOWN_MARK));
}
