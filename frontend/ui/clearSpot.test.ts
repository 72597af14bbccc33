import { describe, expect, it } from 'vitest';
import { boxAt, clearSpot, coveredArea, type Box } from './clearSpot';

const size = { width: 100, height: 50 };
const range = { xRange: { min: 0, max: 400 }, yRange: { min: 0, max: 300 } };
const box = (left: number, top: number, right: number, bottom: number): Box => ({ left, top, right, bottom });

describe('a clear spot for a floating panel', () => {
  it.each([
    ['nothing to avoid keeps the wanted place', { x: 200, y: 100 }, [], 0, { x: 200, y: 100 }],
    ['a control elsewhere keeps it', { x: 200, y: 100 }, [box(0, 0, 50, 50)], 0, { x: 200, y: 100 }],
    ['a control just within the gap keeps it: only covering counts there', { x: 200, y: 100 }, [box(302, 100, 320, 120)], 8, { x: 200, y: 100 }],
    ['a control under the right half moves it left, beside the control', { x: 200, y: 100 }, [box(250, 0, 400, 300)], 0, { x: 150, y: 100 }],
    ['with a gap it stands that far from the control', { x: 200, y: 100 }, [box(250, 0, 400, 300)], 8, { x: 142, y: 100 }],
    ['a wide control under it moves it below, the nearer way out', { x: 200, y: 100 }, [box(0, 90, 400, 110)], 0, { x: 200, y: 110 }],
  ])('%s', (_name, wanted, controls, gap, expected) => {
    expect(clearSpot({ wanted, size, ...range, controls, gap })).toEqual(expected);
  });

  it('finds the one free corner of a crowded window', () => {
    // Free only at the bottom left: x 0..120, y 220..300.
    const controls = [box(120, 0, 500, 400), box(0, 0, 120, 220)];
    const spot = clearSpot({ wanted: { x: 300, y: 250 }, size, ...range, controls });
    expect(spot).toEqual({ x: 20, y: 250 });
    expect(coveredArea(boxAt(spot, size), controls)).toBe(0);
  });

  it('stays put when every place covers the same control', () => {
    const controls = [box(-1000, -1000, 2000, 2000)];
    expect(clearSpot({ wanted: { x: 200, y: 100 }, size, ...range, controls })).toEqual({ x: 200, y: 100 });
  });

  it('covers no control first, then as little of the areas as it can', () => {
    // The panel (100 wide) cannot leave the area (x 150..400); the control in it keeps it low.
    const area = box(150, 0, 400, 300);
    const controls = [box(150, 0, 400, 60)];
    const spot = clearSpot({ wanted: { x: 300, y: 0 }, size, xRange: { min: 80, max: 300 }, yRange: { min: 0, max: 250 }, controls, areas: [area] });
    expect(spot).toEqual({ x: 80, y: 60 });
    expect(coveredArea(boxAt(spot, size), controls)).toBe(0);
  });
});
