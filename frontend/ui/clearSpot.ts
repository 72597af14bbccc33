// Where a floating panel can stand without covering the controls around it: the place nearest the
// one it wants among the places whose edges meet a control's edge (or the bounds). The nearest
// free point of a set of rectangles always lies on such a line, so no finer search is needed.

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface Point {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

/** The range a coordinate of the panel's top-left corner may take. */
interface Range {
  min: number;
  max: number;
}

export interface ClearSpotRequest {
  /** Where the panel would stand; kept when it covers nothing. */
  wanted: Point;
  size: Size;
  xRange: Range;
  yRange: Range;
  /** Boxes the panel must not cover. */
  controls: readonly Box[];
  /** Boxes the panel covers as little as it can, once it covers no control. */
  areas?: readonly Box[];
  /** Room kept between the panel and a control it moves away from. */
  gap?: number;
}

function overlap(a: Box, b: Box): number {
  const width = Math.min(a.right, b.right) - Math.max(a.left, b.left);
  const height = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

/** How much of `boxes` a panel at `panel` covers, in square pixels; once past `limit`, some sum above it. */
export function coveredArea(panel: Box, boxes: readonly Box[], limit = Number.POSITIVE_INFINITY): number {
  let area = 0;
  for (const box of boxes) {
    area += overlap(panel, box);
    if (area > limit) break;
  }
  return area;
}

export function boxAt(point: Point, size: Size): Box {
  return { left: point.x, top: point.y, right: point.x + size.width, bottom: point.y + size.height };
}

function grown(box: Box, by: number): Box {
  return { left: box.left - by, top: box.top - by, right: box.right + by, bottom: box.bottom + by };
}

/** The wanted coordinate, both bounds, and each edge that puts the panel just beside a box. */
function candidates(wanted: number, range: Range, edges: number[]): number[] {
  const inRange = edges.filter((edge) => edge >= range.min && edge <= range.max);
  return [...new Set([wanted, range.min, range.max, ...inRange])];
}

/**
 * The wanted place when it covers no control and no area; else the place that covers the least
 * control, then the least area, then lies nearest the wanted place.
 */
export function clearSpot({ wanted, size, xRange, yRange, controls, areas = [], gap = 0 }: ClearSpotRequest): Point {
  if (coveredArea(boxAt(wanted, size), controls) === 0 && coveredArea(boxAt(wanted, size), areas) === 0) return wanted;
  const spaced = controls.map((control) => grown(control, gap));
  const edges = [...spaced, ...areas];
  const xs = candidates(wanted.x, xRange, edges.flatMap((box) => [Math.ceil(box.right), Math.floor(box.left - size.width)]));
  const ys = candidates(wanted.y, yRange, edges.flatMap((box) => [Math.ceil(box.bottom), Math.floor(box.top - size.height)]));
  // Nearest first: the first place that covers nothing is the answer, and a place that already
  // covers more than the best one so far is left as soon as that shows.
  const places = xs.flatMap((x) => ys.map((y) => ({ x, y, distance: (x - wanted.x) ** 2 + (y - wanted.y) ** 2 })));
  places.sort((one, other) => one.distance - other.distance);

  let best = wanted;
  let bestControls = Number.POSITIVE_INFINITY;
  let bestArea = Number.POSITIVE_INFINITY;
  for (const place of places) {
    const panel = boxAt(place, size);
    const covered = coveredArea(panel, spaced, bestControls);
    if (covered > bestControls) continue;
    const area = coveredArea(panel, areas, covered < bestControls ? Number.POSITIVE_INFINITY : bestArea);
    if (covered === bestControls && area >= bestArea) continue;
    best = { x: place.x, y: place.y };
    bestControls = covered;
    bestArea = area;
    if (covered === 0 && area === 0) break;
  }
  return best;
}
