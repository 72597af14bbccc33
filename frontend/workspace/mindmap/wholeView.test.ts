import { describe, expect, it } from 'vitest';
import type { Rect } from '@xyflow/react';
import { openingViewport, READABLE_ZOOM, wholeMapViewport } from './wholeView';

const canvas = { width: 500, height: 550 };
const coveredTop = 90;
const maxZoom = 1.8;

/** Where the box lands on the canvas at the view: [left, top, right, bottom] in pixels. */
function onCanvas(bounds: { x: number; y: number; width: number; height: number }, view: { x: number; y: number; zoom: number }): [number, number, number, number] {
  return [bounds.x * view.zoom + view.x, bounds.y * view.zoom + view.y, (bounds.x + bounds.width) * view.zoom + view.x, (bounds.y + bounds.height) * view.zoom + view.y];
}

describe('the view a fit shows', () => {
  it.each([
    ['a small map', { x: 20, y: 0, width: 300, height: 200 }],
    ['a tall map of thirty nodes', { x: 20, y: 0, width: 996, height: 3900 }],
    ['a wide and deep tree', { x: 20, y: -500, width: 20000, height: 2000 }],
    ['five hundred nodes, below the smallest zoom the writer reaches by hand', { x: 20, y: 0, width: 1536, height: 65000 }],
  ])('%s: every node inside the canvas below the toolbar', (_name, bounds) => {
    const view = wholeMapViewport({ bounds, canvas, coveredTop, padding: 0.2, maxZoom });
    expect(view.zoom).toBeLessThanOrEqual(maxZoom);
    const [left, top, right, bottom] = onCanvas(bounds, view);
    expect(left).toBeGreaterThanOrEqual(0);
    expect(right).toBeLessThanOrEqual(canvas.width);
    expect(top).toBeGreaterThanOrEqual(coveredTop);
    expect(bottom).toBeLessThanOrEqual(canvas.height + 0.001);
  });

  it.each([
    ['a tall map goes beside the overview', { x: 20, y: 0, width: 996, height: 3900 }],
    ['a wide map goes above it', { x: 20, y: -500, width: 20000, height: 2000 }],
  ])('%s, none of it under the overview', (_name, bounds) => {
    const coveredCorner = { width: 200, height: 150 };
    const view = wholeMapViewport({ bounds, canvas, coveredTop, coveredCorner, padding: 0.2, maxZoom });
    const [left, top, right, bottom] = onCanvas(bounds, view);
    expect(left).toBeGreaterThanOrEqual(0);
    expect(top).toBeGreaterThanOrEqual(coveredTop);
    expect(right <= canvas.width - coveredCorner.width + 0.001 || bottom <= canvas.height - coveredCorner.height + 0.001).toBe(true);
    expect(right).toBeLessThanOrEqual(canvas.width + 0.001);
    expect(bottom).toBeLessThanOrEqual(canvas.height + 0.001);
    // The larger of the two: no bigger than the fit of the whole free canvas, and no smaller than either part alone.
    const whole = wholeMapViewport({ bounds, canvas, coveredTop, padding: 0.2, maxZoom });
    expect(view.zoom).toBeLessThanOrEqual(whole.zoom);
  });

  it('magnifies a small map no further than the largest zoom, and goes below 0.25 for a tree that needs it', () => {
    expect(wholeMapViewport({ bounds: { x: 20, y: 0, width: 50, height: 30 }, canvas, coveredTop, padding: 0.2, maxZoom }).zoom).toBe(maxZoom);
    expect(wholeMapViewport({ bounds: { x: 20, y: 0, width: 1536, height: 65000 }, canvas, coveredTop, padding: 0.2, maxZoom }).zoom).toBeLessThan(0.01);
  });
});

describe('the view the map opens at', () => {
  const root = { x: 20, y: 900, width: 144, height: 60 };
  const opening = (bounds: Rect, levels: Rect[]) => openingViewport({ bounds, canvas, coveredTop, padding: 0.2, maxZoom, levels, root });

  it('is the fit of the whole map while its text can be read', () => {
    const bounds = { x: 20, y: 0, width: 420, height: 300 };
    const view = opening(bounds, [{ x: 20, y: 0, width: 300, height: 200 }, bounds]);
    expect(view).toEqual(wholeMapViewport({ bounds, canvas, coveredTop, padding: 0.2, maxZoom }));
    expect(view.zoom).toBeGreaterThanOrEqual(READABLE_ZOOM);
  });

  it.each([
    ['the root and the two levels nearest it, of three', [{ x: 20, y: 700, width: 360, height: 300 }, { x: 20, y: 600, width: 576, height: 500 }, { x: 20, y: 0, width: 792, height: 3200 }], 1],
    ['the root and its top-level nodes, of two', [{ x: 20, y: 700, width: 360, height: 300 }, { x: 20, y: 0, width: 576, height: 3200 }], 0],
  ])('of a large tree: readable, with %s inside the canvas below the toolbar', (_name, levels, framed) => {
    const view = opening(levels.at(-1)!, levels);
    expect(view.zoom).toBe(READABLE_ZOOM);
    const [left, top, right, bottom] = onCanvas(levels[framed]!, view);
    expect(left).toBeGreaterThanOrEqual(0);
    expect(top).toBeGreaterThanOrEqual(coveredTop);
    expect(right).toBeLessThanOrEqual(canvas.width);
    expect(bottom).toBeLessThanOrEqual(canvas.height);
    if (framed + 1 < levels.length) {
      // The next level, the first not framed, reaches beyond the canvas.
      const [, nextTop, nextRight, nextBottom] = onCanvas(levels[framed + 1]!, view);
      expect(nextTop < coveredTop || nextBottom > canvas.height || nextRight > canvas.width).toBe(true);
    }
  });

  it('of a tree whose top-level nodes alone are taller than the canvas: readable, the root at the left and level with the middle of the canvas', () => {
    const levels = [{ x: 20, y: 0, width: 360, height: 1800 }, { x: 20, y: 0, width: 792, height: 17500 }];
    const view = opening(levels[1]!, levels);
    expect(view.zoom).toBe(READABLE_ZOOM);
    const [left, top, right, bottom] = onCanvas(root, view);
    expect(left).toBeGreaterThan(0);
    expect(right).toBeLessThan(canvas.width);
    expect((top + bottom) / 2).toBeCloseTo(coveredTop + (canvas.height - coveredTop) / 2);
  });
});
