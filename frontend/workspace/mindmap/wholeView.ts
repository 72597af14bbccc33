// The view a fit of the map shows: every drawn node, in the part of the canvas the toolbar and the
// overview leave free, however large the tree (below the canvas's smallest zoom if need be), and a
// small map magnified no further than the canvas's largest zoom. The view the map opens at is that
// fit while its text can still be read; a larger tree opens at the smallest readable zoom, on the
// root and as many of the levels nearest it as the canvas holds.
import { getViewportForBounds, type Rect, type Viewport } from '@xyflow/react';

export interface WholeMapFit {
  /** The box of every drawn node, in canvas units. */
  bounds: Rect;
  canvas: { width: number; height: number };
  /** How much of the canvas's top the toolbar covers, in pixels. */
  coveredTop: number;
  /** The overview in the bottom right-hand corner, in pixels from the canvas's edges; none when it is not shown. */
  coveredCorner?: { width: number; height: number };
  padding: number;
  maxZoom: number;
}

/** The view of `bounds` in the box at (left, top) of that size. */
function fitIn(fit: WholeMapFit, left: number, top: number, width: number, height: number): Viewport {
  // The smallest zoom is whatever it takes: a tree of thousands of nodes still fits.
  const view = getViewportForBounds(fit.bounds, Math.max(1, width), Math.max(1, height), Number.MIN_VALUE, fit.maxZoom, fit.padding);
  return { ...view, x: view.x + left, y: view.y + top };
}

export function wholeMapViewport(fit: WholeMapFit): Viewport {
  const { canvas, coveredTop, coveredCorner } = fit;
  const height = canvas.height - coveredTop;
  if (!coveredCorner || coveredCorner.width <= 0 || coveredCorner.height <= 0) return fitIn(fit, 0, coveredTop, canvas.width, height);
  // Beside the overview or above it, whichever shows the map larger.
  const beside = fitIn(fit, 0, coveredTop, canvas.width - coveredCorner.width, height);
  const above = fitIn(fit, 0, coveredTop, canvas.width, height - coveredCorner.height);
  return above.zoom >= beside.zoom ? above : beside;
}

/** The smallest zoom at which a node's smallest text (12 px at 100 %) is still 9 px on screen. */
export const READABLE_ZOOM = 9 / 12;
/** Room between the canvas's edges and what the opening view frames, in pixels. */
const OPENING_MARGIN = 16;

export interface OpeningFit extends WholeMapFit {
  /** levels[k]: the box of the root and every node down to depth k (the top-level nodes are depth 0). */
  levels: readonly Rect[];
  root: Rect;
}

export function openingViewport(fit: OpeningFit): Viewport {
  const whole = wholeMapViewport(fit);
  if (whole.zoom >= READABLE_ZOOM) return whole;
  const zoom = READABLE_ZOOM;
  const height = fit.canvas.height - fit.coveredTop;
  const room = { width: (fit.canvas.width - 2 * OPENING_MARGIN) / zoom, height: (height - 2 * OPENING_MARGIN) / zoom };
  const framed = [...fit.levels].reverse().find((box) => box.width <= room.width && box.height <= room.height) ?? fit.root;
  // The framed box at the left, so that the rest of the canvas shows the start of the next level.
  return { zoom, x: OPENING_MARGIN - framed.x * zoom, y: fit.coveredTop + height / 2 - (framed.y + framed.height / 2) * zoom };
}
