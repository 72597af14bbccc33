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
const MAX_WIDTH_CAP: Record<PaneSide, number> = { left: 420, right: 600 };
const KEYBOARD_STEP = 20;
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

/**
 * The editor's shortest line beside docked panes: 28 characters of its 17 px text with their
 * letter spacing, about 60 Latin ones.
 */
export const EDITOR_MIN_LINE = 486;
/** What the editor column spends beside its line: its border, the text's side padding and the scroll bar. */
const EDITOR_CHROME = 2 + 2 * 32 + 7;
/** The desk grid's padding at each side, and the gap between its columns. */
export const DESK_INSET = 20;
export const COLUMN_GAP = 16;

/** The editor's line in a window `width` wide beside docked columns of these widths. */
export function editorLine(width: number, columns: readonly number[]): number {
  const beside = columns.reduce((sum, column) => sum + column + COLUMN_GAP, 0);
  return width - 2 * DESK_INSET - beside - EDITOR_CHROME;
}

/**
 * Crowded: both side panes at their default widths would leave the editor less than its shortest
 * line, or the window is a tall strip (3:5 or narrower). A crowded desk folds the side panes away
 * and brings one back over the editor at a time, so the text keeps its width; widths the writer
 * dragged do not fold it.
 */
export function isCrowdedViewport(width: number, height: number): boolean {
  return editorLine(width, [DEFAULT_WIDTH.left, DEFAULT_WIDTH.right]) < EDITOR_MIN_LINE || width * 5 <= height * 3;
}

/**
 * How a side pane shows: docked beside the editor, brought over it, folded away (kept, hidden, so
 * that what it shows, an answer of the assistant, is there when it comes back), or not at all.
 */
export type PaneShown = 'docked' | 'over' | 'folded' | null;
export type DeskPanes = Record<PaneSide, PaneShown>;

/** A roomy desk docks the open panes; a crowded one shows the pane brought over the editor and keeps the other open ones folded. */
export function shownPanes(layout: PaneLayout, crowded: boolean, over: PaneSide | null): DeskPanes {
  const open = { left: layout.leftOpen, right: layout.rightOpen };
  if (!crowded) return { left: open.left ? 'docked' : null, right: open.right ? 'docked' : null };
  const shown = (side: PaneSide): PaneShown => (over === side ? 'over' : open[side] ? 'folded' : null);
  return { left: shown('left'), right: shown('right') };
}

/** Whether the writer sees the pane: docked or over the editor. */
export function isPaneShown(shown: PaneShown): boolean {
  return shown === 'docked' || shown === 'over';
}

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

/** A column of its own at one side of the editor (the floating companion's, where no pane is docked). */
export interface ExtraColumn {
  side: PaneSide;
  width: number;
}

/** The docked panes' widths around the editor column, with an extra column outside them. */
export function gridTemplateColumns(layout: PaneLayout, panes: DeskPanes, extra: ExtraColumn | null = null): string {
  const width = (side: PaneSide) => {
    if (panes[side] === 'docked') return `${side === 'left' ? layout.leftWidth : layout.rightWidth}px`;
    return extra?.side === side ? `${extra.width}px` : null;
  };
  return [width('left'), 'minmax(360px, 1fr)', width('right')].filter(Boolean).join(' ');
}

/**
 * How far the music panel keeps from the window's edge at `side`: clear of a docked pane and of the
 * companion's column there, so that over a roomy desk it covers only the editor's column.
 */
export function musicPanelInset(side: PaneSide, layout: PaneLayout, panes: DeskPanes, companion: ExtraColumn | null): number {
  const pane = panes[side] === 'docked' ? (side === 'left' ? layout.leftWidth : layout.rightWidth) : 0;
  const room = Math.max(pane, companion?.side === side ? companion.width : 0);
  return DESK_INSET + (room > 0 ? room + COLUMN_GAP : 0);
}
