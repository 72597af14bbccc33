import { describe, expect, it } from 'vitest';
import { EDGE_SCROLL_MAX_STEP_PX, edgeScrollStep } from './useEdgeScroll';

describe('edgeScrollStep over a box from 100 to 700', () => {
  it.each([
    [400, 0],
    [148, 0],
    [147, -1],
    [100, -EDGE_SCROLL_MAX_STEP_PX],
    [652, 0],
    [660, 4],
    [700, EDGE_SCROLL_MAX_STEP_PX],
    [99, 0],
    [701, 0],
  ])('a pointer at %i steps %i', (y, step) => {
    expect(edgeScrollStep(y, 100, 700)).toBe(step);
  });

  it('a short box keeps a middle third that does not scroll', () => {
    expect(edgeScrollStep(45, 0, 90)).toBe(0);
    expect(edgeScrollStep(29, 0, 90)).toBeLessThan(0);
  });
});
