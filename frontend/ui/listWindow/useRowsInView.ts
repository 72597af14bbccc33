// A long list drawn in pages: the first rows at once, the next page when the writer scrolls near
// the end, so a manuscript of 1,200 chapters shows its preview without laying out every row.
// Nothing stands in for the rows not drawn yet: their heights are not known before they are.
import { useEffect, useRef, useState } from 'react';
import type { Segment } from './listWindow';

export const ROWS_PER_PAGE = 60;

/**
 * Which of `total` rows to draw (the first ones, as segments), and the ref of the marker after the
 * last drawn row, there while `more` rows wait. The marker is watched within the nearest element
 * marked `data-rows-scroll`.
 */
export function useRowsInView(total: number) {
  const canWatch = typeof IntersectionObserver !== 'undefined';
  const [count, setCount] = useState(ROWS_PER_PAGE);
  const marker = useRef<HTMLLIElement>(null);
  const shown = canWatch ? Math.min(count, total) : total;

  useEffect(() => {
    const element = marker.current;
    if (!canWatch || !element || shown >= total) return undefined;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setCount((current) => current + ROWS_PER_PAGE);
      },
      { root: element.closest('[data-rows-scroll]'), rootMargin: '1200px 0px' },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [canWatch, shown, total]);

  const segments: Segment[] = shown > 0 ? [{ kind: 'items', from: 0, to: shown }] : [];
  return { segments, marker, more: shown < total };
}
