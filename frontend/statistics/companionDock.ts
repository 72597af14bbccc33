// Where the floating companion stands on the desk: at the bottom of one side, where the column
// under it makes room, so it covers nothing. Its side is the writer's (the one it was dragged to);
// a side pane docked there takes it in at its foot, else a pane docked at the other side does, else
// it gets a narrow column of its own beside the editor.
import { clampPosition, COLLAPSED_SIZE, type PanelPosition, type PanelSize } from './companionPosition';

export type CompanionSide = 'left' | 'right';

/** The widths of the side panes docked beside the editor (null where none is). */
export type DockedPaneWidths = Record<CompanionSide, number | null>;

export interface CompanionDock {
  side: CompanionSide;
  width: number;
  /** In a docked pane's foot; else in a column of its own. */
  inPane: boolean;
  /** From the window's side and bottom edges: the desk's own inset, so the panel lines up with the columns. */
  inset: number;
}

/** The side a place lies on: where the panel's middle is. A place that is not a finite point is the default's side. */
export function sideOfPlace(place: Partial<Record<keyof PanelPosition, unknown>> | null, viewport: PanelSize): CompanionSide {
  const { x } = clampPosition(place ?? {}, COLLAPSED_SIZE, viewport);
  return x + COLLAPSED_SIZE.width / 2 < viewport.width / 2 ? 'left' : 'right';
}

export function companionDock(side: CompanionSide, panes: DockedPaneWidths, size: PanelSize, inset: number): CompanionDock {
  const other: CompanionSide = side === 'left' ? 'right' : 'left';
  for (const candidate of [side, other]) {
    const paneWidth = panes[candidate];
    if (paneWidth !== null) return { side: candidate, width: Math.min(size.width, paneWidth), inPane: true, inset };
  }
  return { side, width: size.width, inPane: false, inset };
}

/** The top-left corner of a panel of `size` docked at `side`: what the device keeps as its place. */
export function dockedPlace(side: CompanionSide, size: PanelSize, inset: number, viewport: PanelSize): PanelPosition {
  return clampPosition(
    { x: side === 'left' ? inset : viewport.width - inset - size.width, y: viewport.height - inset - size.height },
    size,
    viewport,
  );
}
