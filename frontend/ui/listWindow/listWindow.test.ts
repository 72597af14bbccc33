import { describe, expect, it } from 'vitest';
import { windowSections, wholeSections, type Segment, type WindowSection } from './listWindow';

const items = (count: number, height = 10) => Array.from({ length: count }, () => height);
const builtIndexes = (segments: Segment[]) =>
  segments.flatMap((segment) => (segment.kind === 'items' ? Array.from({ length: segment.to - segment.from }, (_, k) => segment.from + k) : []));
const gapHeights = (segments: Segment[]) => segments.flatMap((segment) => (segment.kind === 'gap' ? [segment.height] : []));

describe('windowSections', () => {
  // One section of 100 items of 10 px under a 20 px heading: item k spans 20 + 10k to 30 + 10k.
  const one: WindowSection = { headHeight: 20, itemHeights: items(100) };

  it.each([
    ['the top of the list', { top: 0, bottom: 50 }, 0, [0, 1, 2], [970]],
    ['the middle', { top: 500, bottom: 540 }, 0, [48, 49, 50, 51], [480, 480]],
    ['the middle, widened by the overscan', { top: 500, bottom: 540 }, 25, [45, 46, 47, 48, 49, 50, 51, 52, 53, 54], [450, 450]],
    ['past the end', { top: 5000, bottom: 5100 }, 0, [], [1000]],
  ])('%s builds only the items it touches; gaps keep the rest of the height', (_name, viewport, overscan, built, gaps) => {
    const [segments] = windowSections([one], viewport, overscan);
    expect(builtIndexes(segments!)).toEqual(built);
    expect(gapHeights(segments!)).toEqual(gaps);
  });

  it('builds pinned items wherever they are, and counts headings and tails of earlier sections', () => {
    const sections: WindowSection[] = [
      { headHeight: 20, itemHeights: items(50), pinned: new Set([49]), tailHeight: 5 },
      { headHeight: 25, itemHeights: items(50) },
    ];
    // The second section's items start at 20 + 500 + 5 + 25 = 550.
    const [first, second] = windowSections(sections, { top: 555, bottom: 575 }, 0);
    expect(builtIndexes(first!)).toEqual([49]);
    expect(gapHeights(first!)).toEqual([490]);
    expect(builtIndexes(second!)).toEqual([0, 1, 2]);
    expect(second!.at(-1)).toEqual({ kind: 'gap', from: 3, to: 50, height: 470 });
  });

  it('a short directory builds everything', () => {
    expect(wholeSections([one, { headHeight: 0, itemHeights: [] }])).toEqual([[{ kind: 'items', from: 0, to: 100 }], []]);
  });
});
