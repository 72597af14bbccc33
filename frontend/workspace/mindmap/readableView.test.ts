import { describe, expect, it } from 'vitest';
import { READING_ZOOM, readableViewport } from './readableView';

const canvas = { width: 500, height: 550 };
// The root at (20, 1950) and the one top-level node at (300, 2450), 56 high.
const start = { x: 20, y: 1950, width: 456, height: 556 };

describe('the view a fit shows', () => {
  it('a small map whole, centred, up to the largest zoom', () => {
    const view = readableViewport({ bounds: { x: 20, y: 0, width: 300, height: 200 }, start: { x: 20, y: 72, width: 144, height: 56 }, canvas, coveredTop: 90, padding: 0.2, maxZoom: 1.8 });
    expect(view.zoom).toBeGreaterThan(READING_ZOOM);
    expect(view.zoom).toBeLessThanOrEqual(1.8);
    // Centred, to a pixel or so: the map's middle (170, 100) at the canvas's middle.
    expect(Math.abs(170 * view.zoom + view.x - 250)).toBeLessThanOrEqual(2);
    expect(Math.abs(100 * view.zoom + view.y - 275)).toBeLessThanOrEqual(2);
  });

  it('a tall map of thirty nodes at the reading zoom, from its left edge, the root and the top level halfway down the part below the toolbar', () => {
    const view = readableViewport({ bounds: { x: 20, y: 0, width: 996, height: 3900 }, start, canvas, coveredTop: 90, padding: 0.2, maxZoom: 1.8 });
    expect(view.zoom).toBe(READING_ZOOM);
    expect(20 * view.zoom + view.x).toBe(24);
    expect((start.y + start.height / 2) * view.zoom + view.y).toBe(90 + (550 - 90) / 2);
  });
});
