// The writing desk's columns: which side panes are open, how wide they are, and how that is kept.
import type { KeyValueStorage } from '../storage/deviceStorage';

export const PANE_LAYOUT_KEY = 'tamsel-ui-layout';

export interface PaneLayout {
  leftOpen: boolean;
  rightOpen: boolean;
  floatingVisible: boolean;
  musicOpen: boolean;
  leftWidth: number;
  rightWidth: number;
}

export type PaneSide = 'left' | 'right';

export const DEFAULT_WIDTH: Record<PaneSide, number> = { left: 260, right: 286 };
export const MIN_WIDTH: Record<PaneSide, number> = { left: 220, right: 250 };
export const MAX_WIDTH_CAP: Record<PaneSide, number> = { left: 420, right: 600 };
export const KEYBOARD_STEP = 20;
/** The editor column keeps at least this much room beside the panes. */
const MIDDLE_RESERVE = 400;
const GAP_WITH_OTHER_PANE = 32;
const GAP_WITHOUT_OTHER_PANE = 16;

export const defaultPaneLayout: PaneLayout = {
  leftOpen: true,
  rightOpen: true,
  floatingVisible: true,
  musicOpen: false,
  leftWidth: DEFAULT_WIDTH.left,
  rightWidth: DEFAULT_WIDTH.right,
};

/** Narrow: under 900 px wide, or taller than 1.5 times its width (a portrait window). */
export function isNarrowViewport(width: number, height: number): boolean {
  return width < 900 || height > width * 1.5;
}

/** The visual viewport's size where there is one, else the window's inner size. */
export function viewportSize(): { width: number; height: number } {
  const visual = window.visualViewport;
  if (visual) return { width: visual.width, height: visual.height };
  return { width: window.innerWidth, height: window.innerHeight };
}

function storedWidth(value: unknown, side: PaneSide): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return DEFAULT_WIDTH[side];
  return Math.max(MIN_WIDTH[side], value);
}

/** Reads the stored layout once; a narrow window starts with both side panes closed. */
export function readPaneLayout(storage: KeyValueStorage | null, narrow: boolean): PaneLayout {
  let stored: Record<string, unknown>;
  try {
    const parsed: unknown = JSON.parse(storage?.getItem(PANE_LAYOUT_KEY) ?? '{}');
    if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return { ...defaultPaneLayout };
    stored = parsed as Record<string, unknown>;
  } catch {
    return { ...defaultPaneLayout };
  }
  return {
    leftOpen: narrow ? false : stored.leftOpen !== false,
    rightOpen: narrow ? false : stored.rightOpen !== false,
    floatingVisible: narrow ? stored.floatingVisible === true : stored.floatingVisible !== false,
    musicOpen: stored.musicOpen === true,
    leftWidth: storedWidth(stored.leftWidth, 'left'),
    rightWidth: storedWidth(stored.rightWidth, 'right'),
  };
}

/** Keeps the whole layout on the device; a storage that refuses is ignored. */
export function writePaneLayout(storage: KeyValueStorage | null, layout: PaneLayout): void {
  try {
    storage?.setItem(PANE_LAYOUT_KEY, JSON.stringify(layout));
  } catch {
    // the layout still applies for this run
  }
}

/** The width one side may take: within its minimum and the smaller of its cap and the room left. */
export function clampWidth(side: PaneSide, requested: number, layout: PaneLayout, innerWidth: number): number {
  const otherOpen = side === 'left' ? layout.rightOpen : layout.leftOpen;
  const otherWidth = otherOpen ? (side === 'left' ? layout.rightWidth : layout.leftWidth) : 0;
  const gaps = otherOpen ? GAP_WITH_OTHER_PANE : GAP_WITHOUT_OTHER_PANE;
  const room = innerWidth - otherWidth - gaps - MIDDLE_RESERVE;
  const maximum = Math.max(MIN_WIDTH[side], Math.min(MAX_WIDTH_CAP[side], room));
  return Math.round(Math.min(maximum, Math.max(MIN_WIDTH[side], requested)));
}

export function withWidth(layout: PaneLayout, side: PaneSide, requested: number, innerWidth: number): PaneLayout {
  const width = clampWidth(side, requested, layout, innerWidth);
  return side === 'left' ? { ...layout, leftWidth: width } : { ...layout, rightWidth: width };
}

/** Moving right widens the left pane and narrows the right one. */
export function widthAfterMove(side: PaneSide, startWidth: number, deltaX: number): number {
  return side === 'left' ? startWidth + deltaX : startWidth - deltaX;
}

export function widthAfterKey(side: PaneSide, width: number, key: string): number | null {
  if (key === 'ArrowRight') return widthAfterMove(side, width, KEYBOARD_STEP);
  if (key === 'ArrowLeft') return widthAfterMove(side, width, -KEYBOARD_STEP);
  return null;
}

/** After a resize: both widths clamped (left first); becoming narrow closes both side panes once. */
export function afterResize(layout: PaneLayout, innerWidth: number, wasNarrow: boolean, narrow: boolean): PaneLayout {
  let next = withWidth(layout, 'left', layout.leftWidth, innerWidth);
  next = withWidth(next, 'right', next.rightWidth, innerWidth);
  if (narrow && !wasNarrow) next = { ...next, leftOpen: false, rightOpen: false };
  return next;
}

/** Opens or closes a side pane; in a narrow window opening one closes the other. */
export function togglePane(layout: PaneLayout, side: PaneSide, narrow: boolean): PaneLayout {
  const open = side === 'left' ? !layout.leftOpen : !layout.rightOpen;
  return openPane(layout, side, open, narrow);
}

export function openPane(layout: PaneLayout, side: PaneSide, open: boolean, narrow: boolean): PaneLayout {
  const next = side === 'left' ? { ...layout, leftOpen: open } : { ...layout, rightOpen: open };
  if (open && narrow) {
    if (side === 'left') next.rightOpen = false;
    else next.leftOpen = false;
  }
  return next;
}

export function isFocusMode(layout: PaneLayout): boolean {
  return !layout.leftOpen && !layout.rightOpen;
}

/** Focus mode closes both panes; leaving it reopens the left one, and the right one in a wide window. */
export function toggleFocusMode(layout: PaneLayout, narrow: boolean): PaneLayout {
  if (isFocusMode(layout)) return { ...layout, leftOpen: true, rightOpen: !narrow };
  return { ...layout, leftOpen: false, rightOpen: false };
}

export function gridTemplateColumns(layout: PaneLayout): string {
  return [
    layout.leftOpen ? `${layout.leftWidth}px` : null,
    'minmax(360px, 1fr)',
    layout.rightOpen ? `${layout.rightWidth}px` : null,
  ]
    .filter(Boolean)
    .join(' ');
}
