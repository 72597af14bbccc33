// The view a fit of the map shows: the whole map when its text can still be read at the zoom that
// fits it; else, at the smallest zoom for reading, the map's left side with the work's root and
// its top-level nodes in the middle of the height below the toolbar, so the fit lands where the
// map begins, not on the empty middle of a large one.
import { getViewportForBounds, type Rect, type Viewport } from '@xyflow/react';

/** The smallest zoom a fit goes to, at which a node's text can still be read; the writer may zoom further out. */
export const READING_ZOOM = 0.75;
/** The room kept left of the map when it is shown from its left side, in pixels. */
const LEFT_MARGIN = 24;

export interface ReadableFit {
  /** The box of every drawn node, in canvas units. */
  bounds: Rect;
  /** The box of the work's root and the top-level nodes, in canvas units. */
  start: Rect;
  canvas: { width: number; height: number };
  /** How much of the canvas's top the toolbar covers, in pixels. */
  coveredTop: number;
  padding: number;
  maxZoom: number;
}

export function readableViewport({ bounds, start, canvas, coveredTop, padding, maxZoom }: ReadableFit): Viewport {
  const whole = getViewportForBounds(bounds, canvas.width, canvas.height, 0, maxZoom, padding);
  if (whole.zoom >= READING_ZOOM) return whole;
  return {
    x: LEFT_MARGIN - bounds.x * READING_ZOOM,
    y: (coveredTop + canvas.height) / 2 - (start.y + start.height / 2) * READING_ZOOM,
    zoom: READING_ZOOM,
  };
}
