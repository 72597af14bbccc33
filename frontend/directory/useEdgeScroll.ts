// While a chapter is dragged, holding the pointer near the top or bottom edge of the directory
// scrolls it, so that a chapter can reach a volume below the fold of a long novel. The nearer the
// edge, the faster; the page's own drag and drop does not scroll an inner list by itself.
import { useEffect, type RefObject } from 'react';

/** How far from an edge the scrolling starts, and the fastest it goes, in pixels per frame. */
const EDGE_SCROLL_ZONE_PX = 48;
export const EDGE_SCROLL_MAX_STEP_PX = 20;

/** The scroll step for a pointer at `y` over a box from `top` to `bottom`: negative upward, 0 away from the edges. */
export function edgeScrollStep(y: number, top: number, bottom: number): number {
  const zone = Math.min(EDGE_SCROLL_ZONE_PX, (bottom - top) / 3);
  if (zone <= 0 || y < top || y > bottom) return 0;
  const step = (depth: number) => Math.ceil((EDGE_SCROLL_MAX_STEP_PX * (zone - depth)) / zone);
  if (y < top + zone) return -step(y - top);
  if (y > bottom - zone) return step(bottom - y);
  return 0;
}

/**
 * Scrolls `container` on each frame while `active`, by the step for the last pointer position a
 * drag reported (`dragover` for the mouse, `pointermove` for touch and pen). `onScrolled` lets a
 * touch drag look again at what is under the finger.
 */
export function useEdgeScroll(container: RefObject<HTMLElement | null>, active: boolean, onScrolled?: (x: number, y: number) => void): void {
  useEffect(() => {
    if (!active) return;
    let pointer: { x: number; y: number } | null = null;
    let frame = 0;
    const follow = (event: MouseEvent) => {
      pointer = { x: event.clientX, y: event.clientY };
    };
    const tick = () => {
      frame = requestAnimationFrame(tick);
      const element = container.current;
      if (!element || !pointer) return;
      const box = element.getBoundingClientRect();
      const step = edgeScrollStep(pointer.y, box.top, box.bottom);
      if (step === 0) return;
      const before = element.scrollTop;
      element.scrollTop = before + step;
      if (element.scrollTop !== before) onScrolled?.(pointer.x, pointer.y);
    };
    document.addEventListener('dragover', follow, true);
    document.addEventListener('pointermove', follow, true);
    frame = requestAnimationFrame(tick);
    return () => {
      document.removeEventListener('dragover', follow, true);
      document.removeEventListener('pointermove', follow, true);
      cancelAnimationFrame(frame);
    };
  }, [container, active, onScrolled]);
}
