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
export interface Range {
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

/** How much of `boxes` a panel at `panel` covers, in square pixels. */
export function coveredArea(panel: Box, boxes: readonly Box[]): number {
  let area = 0;
  for (const box of boxes) area += overlap(panel, box);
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

  let best = wanted;
  let bestScore = [coveredArea(boxAt(wanted, size), spaced), coveredArea(boxAt(wanted, size), areas), 0];
  for (const x of xs) {
    for (const y of ys) {
      const distance = (x - wanted.x) ** 2 + (y - wanted.y) ** 2;
      // Once a place covers nothing, only a nearer one can do better.
      if (bestScore[0] === 0 && bestScore[1] === 0 && distance >= bestScore[2]!) continue;
      const panel = boxAt({ x, y }, size);
      const score = [coveredArea(panel, spaced), coveredArea(panel, areas), distance];
      if (isBetter(score, bestScore)) {
        best = { x, y };
        bestScore = score;
      }
    }
  }
  return best;
}

function isBetter(score: number[], than: number[]): boolean {
  for (let index = 0; index < score.length; index += 1) {
    if (score[index] !== than[index]) return score[index]! < than[index]!;
  }
  return false;
}
