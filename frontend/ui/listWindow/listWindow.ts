// Which items of a long list to build. A long novel has thousands of chapters; building a row, its
// drop zone and their icons for every one of them made the desk take seconds to appear and every
// change of the directory slow. Only the items near the visible part of the list are built; the
// rest are stood in for by empty gaps of the same height, so the scroll bar and positions stay true.

/** How far beyond the visible part items are still built, in pixels. */
export const OVERSCAN_PX = 800;

export interface WindowSection {
  /** The section's heading block (with its margin), always built. */
  headHeight: number;
  /** Height of each of its items (a directory's zones and rows), in order. */
  itemHeights: readonly number[];
  /** What the section takes below its items (padding, border, margin), 0 when left out. */
  tailHeight?: number;
  /** Items that are built wherever they are (the dragged row, an open menu, a row being renamed). */
  pinned?: ReadonlySet<number>;
}

/** Items from `from` up to (not including) `to`: built, or left out as one gap of their height. */
export type Segment = { kind: 'items'; from: number; to: number } | { kind: 'gap'; from: number; to: number; height: number };

/** Part of the list, in the list's own pixels. */
export interface Viewport {
  top: number;
  bottom: number;
}

function pushItem(segments: Segment[], index: number): void {
  const last = segments.at(-1);
  if (last?.kind === 'items' && last.to === index) last.to = index + 1;
  else segments.push({ kind: 'items', from: index, to: index + 1 });
}

function pushGap(segments: Segment[], index: number, height: number): void {
  const last = segments.at(-1);
  if (last?.kind === 'gap' && last.to === index) {
    last.to = index + 1;
    last.height += height;
  } else segments.push({ kind: 'gap', from: index, to: index + 1, height });
}

/**
 * For each section, its items as runs to build and gaps between them: an item is built when any
 * of it lies within the viewport widened by `overscan`, or when it is pinned.
 */
export function windowSections(sections: readonly WindowSection[], viewport: Viewport, overscan = OVERSCAN_PX): Segment[][] {
  const top = viewport.top - overscan;
  const bottom = viewport.bottom + overscan;
  let offset = 0;
  return sections.map((section) => {
    offset += section.headHeight;
    const segments: Segment[] = [];
    section.itemHeights.forEach((height, index) => {
      const start = offset;
      offset += height;
      const near = offset > top && start < bottom;
      if (near || section.pinned?.has(index)) pushItem(segments, index);
      else pushGap(segments, index, height);
    });
    offset += section.tailHeight ?? 0;
    return segments;
  });
}

/** Every item of every section, for a short list. */
export function wholeSections(sections: readonly WindowSection[]): Segment[][] {
  return sections.map((section) =>
    section.itemHeights.length === 0 ? [] : [{ kind: 'items', from: 0, to: section.itemHeights.length }],
  );
}
