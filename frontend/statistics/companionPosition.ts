// The floating companion's place: its top-left corner in CSS pixels, kept inside the window below
// the header while it is dragged, and remembered on this device (where it docks: companionDock.ts).
import { deviceStorage, type KeyValueStorage } from '../storage/deviceStorage';

export interface PanelSize {
  width: number;
  height: number;
}

export interface PanelPosition {
  x: number;
  y: number;
}

export const COLLAPSED_SIZE: PanelSize = { width: 276, height: 158 };
export const EXPANDED_SIZE: PanelSize = { width: 300, height: 318 };
export const POSITION_STORAGE_KEY = 'tamsel-floating-position';

const EDGE = 8;
const TOP = 72;

function within(value: unknown, low: number, high: number): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return high;
  return Math.min(Math.max(value, low), high);
}

/** A missing or non-finite coordinate takes the far bound (the right or bottom edge). */
export function clampPosition(position: Partial<Record<keyof PanelPosition, unknown>>, size: PanelSize, viewport: PanelSize): PanelPosition {
  return {
    x: within(position.x, EDGE, Math.max(EDGE, viewport.width - size.width - EDGE)),
    y: within(position.y, TOP, Math.max(TOP, viewport.height - size.height - EDGE)),
  };
}

export function readStoredPosition(storage: KeyValueStorage | null = deviceStorage()): Partial<Record<keyof PanelPosition, unknown>> | null {
  try {
    const parsed: unknown = JSON.parse(storage?.getItem(POSITION_STORAGE_KEY) ?? 'null');
    return typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

export function storePosition(position: PanelPosition, storage: KeyValueStorage | null = deviceStorage()): void {
  try {
    storage?.setItem(POSITION_STORAGE_KEY, JSON.stringify({ x: position.x, y: position.y }));
  } catch {
    // ignored on purpose: the panel simply starts at its default place next time
  }
}

export function viewportSize(): PanelSize {
  return { width: window.innerWidth, height: window.innerHeight };
}
