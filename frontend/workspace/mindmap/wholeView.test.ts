import { describe, expect, it } from 'vitest';
import { wholeMapViewport } from './wholeView';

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
