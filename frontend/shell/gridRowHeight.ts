// The desk's panes take the grid's height as a length of their own instead of being stretched to
// it (shell.css). WebKit lays a stretched grid item out anew, and paints all of it, whenever
// anything inside the grid is laid out: every count, status and dot that changed while the writer
// types had a whole pane painted again. With a fixed height a change repaints what it touched.

export const ROW_HEIGHT_PROPERTY = '--desk-row-height';
export const ROW_HEIGHT_ATTRIBUTE = 'data-row-height';

/** Keeps `grid`'s row height in its style as the grid's content height; answers the stop. */
export function followRowHeight(grid: HTMLElement): () => void {
  if (typeof ResizeObserver === 'undefined') return () => {};
  // Told after layout and before the frame is painted, so no frame shows the panes at another height.
  const observer = new ResizeObserver(([entry]) => {
    if (!entry) return;
    const height = entry.contentBoxSize[0]?.blockSize ?? entry.contentRect.height;
    grid.style.setProperty(ROW_HEIGHT_PROPERTY, `${height}px`);
    grid.setAttribute(ROW_HEIGHT_ATTRIBUTE, '');
  });
  observer.observe(grid);
  return () => {
    observer.disconnect();
    grid.style.removeProperty(ROW_HEIGHT_PROPERTY);
    grid.removeAttribute(ROW_HEIGHT_ATTRIBUTE);
  };
}

/** A ref for the desk's grid. */
export function rowHeightRef(grid: HTMLElement | null): (() => void) | undefined {
  return grid ? followRowHeight(grid) : undefined;
}
