// Where the reference dock floats in the editor column: 8 px from every edge, remembered on this device.
import { boxAt, clearSpot, coveredArea, type Box } from '../ui/clearSpot';

export const DOCK_POSITION_KEY = 'tamsel-story-reference-position';
const DOCK_MARGIN = 8;

export interface DockPoint {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

/** The position pulled inside the column; with none yet, the bottom-right corner. */
export function clampDockPosition(position: DockPoint | null, column: Size, dock: Size): DockPoint {
  const maxX = Math.max(DOCK_MARGIN, column.width - dock.width - DOCK_MARGIN);
  const maxY = Math.max(DOCK_MARGIN, column.height - dock.height - DOCK_MARGIN);
  if (!position) return { x: maxX, y: maxY };
  return { x: Math.min(maxX, Math.max(DOCK_MARGIN, position.x)), y: Math.min(maxY, Math.max(DOCK_MARGIN, position.y)) };
}

/**
 * Where the dock stands while `panels` (column coordinates) are open over the column: its own
 * place when it covers none of them; else the nearest place that covers none of `controls` and as
 * little of the panels as the column leaves room for.
 */
export function dockClearOf(position: DockPoint, column: Size, dock: Size, panels: readonly Box[], controls: readonly Box[]): DockPoint {
  if (coveredArea(boxAt(position, dock), panels) === 0) return position;
  const far = clampDockPosition(null, column, dock);
  return clearSpot({
    wanted: position,
    size: dock,
    xRange: { min: DOCK_MARGIN, max: far.x },
    yRange: { min: DOCK_MARGIN, max: far.y },
    controls,
    areas: panels,
    gap: DOCK_MARGIN,
  });
}

/** The stored position; anything unreadable, malformed or not finite counts as none. */
export function readDockPosition(storage: Pick<Storage, 'getItem'> | undefined = globalThis.localStorage): DockPoint | null {
  try {
    const stored: unknown = JSON.parse(storage?.getItem(DOCK_POSITION_KEY) ?? 'null');
    if (typeof stored !== 'object' || stored === null) return null;
    const { x, y } = stored as Record<string, unknown>;
    return typeof x === 'number' && Number.isFinite(x) && typeof y === 'number' && Number.isFinite(y) ? { x, y } : null;
  } catch {
    return null;
  }
}

export function storeDockPosition(position: DockPoint, storage: Pick<Storage, 'setItem'> | undefined = globalThis.localStorage): void {
  try {
    storage?.setItem(DOCK_POSITION_KEY, JSON.stringify({ x: position.x, y: position.y }));
  } catch {
    // a refused write only means the dock starts in its corner next time
  }
}
