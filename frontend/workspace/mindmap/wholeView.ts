// The view a fit of the map shows: every drawn node, in the part of the canvas the toolbar and the
// overview leave free, however large the tree (below the canvas's smallest zoom if need be), and a
// small map magnified no further than the canvas's largest zoom.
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
