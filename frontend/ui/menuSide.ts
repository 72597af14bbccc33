// Which side of its button a small menu opens on: below, unless only above is there room for it in
// the part of its scrolling pane the writer can see.

export type MenuSide = 'below' | 'above';

export interface VerticalRange {
  top: number;
  bottom: number;
}

/** Below when the menu fits under the anchor; else above when it fits there; else where there is more room. */
export function menuSide(anchor: VerticalRange, menuHeight: number, visible: VerticalRange): MenuSide {
  const roomBelow = visible.bottom - anchor.bottom;
  const roomAbove = anchor.top - visible.top;
  if (menuHeight <= roomBelow) return 'below';
  if (menuHeight <= roomAbove) return 'above';
  return roomAbove > roomBelow ? 'above' : 'below';
}

/** The part of the window in which `element`'s nearest scrolling ancestor shows its content. */
export function visibleRangeOf(element: Element): VerticalRange {
  let range: VerticalRange = { top: 0, bottom: window.innerHeight };
  for (let parent = element.parentElement; parent; parent = parent.parentElement) {
    const overflow = getComputedStyle(parent).overflowY;
    if (overflow !== 'auto' && overflow !== 'scroll' && overflow !== 'hidden') continue;
    const rect = parent.getBoundingClientRect();
    range = { top: Math.max(range.top, rect.top), bottom: Math.min(range.bottom, rect.bottom) };
    break;
  }
  return range;
}
