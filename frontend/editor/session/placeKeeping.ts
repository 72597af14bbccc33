// The writer's place in the chapter the surface shows: noted when they leave it, once the caret and
// the scrolling have rested, and before the page goes or saves; given back when the chapter is shown
// again, after a restart too. Typing only restarts a timer: nothing is written per key.
import type { Editor } from '@tiptap/core';
import type { Node } from '@tiptap/pm/model';
import { TextSelection, type Selection } from '@tiptap/pm/state';
import type { ChapterPlace, ChapterPlaces } from './chapterPlaces';

/** How long the caret and the scrolling rest before the place is noted. */
export const PLACE_PAUSE_MS = 1000;

type ViewTop = Pick<ChapterPlace, 'topBlock' | 'topOffset'>;

export class PlaceKeeping {
  private shownChapterId: string | null = null;
  private pauseTimer: ReturnType<typeof setTimeout> | null = null;
  private frame = 0;
  /** Where the view is being taken back to, until the frame that does it, and the selection shown with it. */
  private pending: { top: ViewTop; selection: Selection } | null = null;

  constructor(
    private readonly editor: Editor,
    private readonly places: ChapterPlaces,
    private readonly scrollArea: () => HTMLElement | null,
  ) {}

  /** Follows the caret, the scrolling and the page going away; returns what stops following. */
  listen(): () => void {
    const restartPause = () => this.restartPause();
    const keep = () => this.keep();
    const area = this.scrollArea();
    this.editor.on('selectionUpdate', restartPause);
    area?.addEventListener('scroll', restartPause, { passive: true });
    window.addEventListener('pagehide', keep);
    return () => {
      this.editor.off('selectionUpdate', restartPause);
      area?.removeEventListener('scroll', restartPause);
      window.removeEventListener('pagehide', keep);
      this.stopPause();
      cancelAnimationFrame(this.frame);
    };
  }

  /** Notes the place in the chapter shown and writes the places to the device when they changed. */
  keep(): void {
    this.stopPause();
    const chapterId = this.shownChapterId;
    if (chapterId === null || this.editor.isDestroyed) return;
    const { anchor, head } = this.editor.state.selection;
    this.places.remember(chapterId, { anchor, head, ...(this.pending?.top ?? this.viewTop()) });
    this.places.store();
  }

  /** Where the caret goes in the chapter's document: where the writer left it, held inside the text; else its start. */
  selectionIn(chapterId: string | null, doc: Node): Selection {
    const place = chapterId === null ? undefined : this.places.get(chapterId);
    if (!place) return TextSelection.atStart(doc);
    const size = doc.content.size;
    return TextSelection.between(doc.resolve(Math.min(place.anchor, size)), doc.resolve(Math.min(place.head, size)));
  }

  /** The surface now shows the chapter: its view goes back to where the writer left it once it is laid out. */
  shown(chapterId: string | null): void {
    this.shownChapterId = chapterId;
    this.stopPause();
    cancelAnimationFrame(this.frame);
    const place = chapterId === null ? undefined : this.places.get(chapterId);
    const area = this.scrollArea();
    if (!place) {
      this.pending = null;
      if (area) area.scrollTop = 0;
      return;
    }
    // Laid out in the frame that draws the chapter anyway, not once more here.
    this.pending = { top: { topBlock: place.topBlock, topOffset: place.topOffset }, selection: this.editor.state.selection };
    this.frame = requestAnimationFrame(() => this.scrollBack());
  }

  private scrollBack(): void {
    const pending = this.pending;
    this.pending = null;
    const area = this.scrollArea();
    if (!pending || !area) return;
    const { top: to, selection } = pending;
    // Once the caret has moved (the writer, a search match shown) or the chapter changed, the view is theirs.
    const chapterId = this.shownChapterId;
    const untouched = () => !this.editor.isDestroyed && this.shownChapterId === chapterId && this.editor.state.selection.eq(selection);
    const scrollTo = () => {
      const blocks = this.editor.view.dom.children;
      const block = blocks[Math.min(to.topBlock, blocks.length - 1)];
      if (block) area.scrollTop += block.getBoundingClientRect().top - area.getBoundingClientRect().top + to.topOffset;
      return area.scrollTop;
    };
    if (!untouched()) return;
    const placed = scrollTo();
    // A font still loading moves the text once it arrives: the view follows unless the writer moved meanwhile.
    if (document.fonts?.status === 'loading') {
      void document.fonts.ready.then(() => {
        if (untouched() && area.scrollTop === placed) scrollTo();
      });
    }
  }

  /** The top-level block at the top of the view (the first whose bottom lies below the view's top edge). */
  private viewTop(): ViewTop {
    const area = this.scrollArea();
    const blocks = this.editor.view.dom.children;
    if (!area || blocks.length === 0) return { topBlock: 0, topOffset: 0 };
    const top = area.getBoundingClientRect().top;
    let low = 0;
    let high = blocks.length - 1;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (blocks[middle]!.getBoundingClientRect().bottom <= top) low = middle + 1;
      else high = middle;
    }
    return { topBlock: low, topOffset: top - blocks[low]!.getBoundingClientRect().top };
  }

  private restartPause(): void {
    this.stopPause();
    this.pauseTimer = setTimeout(() => this.keep(), PLACE_PAUSE_MS);
  }

  private stopPause(): void {
    if (this.pauseTimer !== null) clearTimeout(this.pauseTimer);
    this.pauseTimer = null;
  }
}
