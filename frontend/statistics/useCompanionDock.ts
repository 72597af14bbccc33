// The floating companion's dock as desk state: the writer's side, read from the device and kept
// there, the panel's size, and the dock those give among the panes the desk shows.
import { useEffect, useState } from 'react';
import { companionDock, dockedPlace, sideOfPlace, type CompanionDock, type CompanionSide, type DockedPaneWidths } from './companionDock';
import { COLLAPSED_SIZE, EXPANDED_SIZE, readStoredPosition, storePosition, viewportSize, type PanelSize } from './companionPosition';

export interface CompanionDockState {
  dock: CompanionDock;
  size: PanelSize;
  expanded: boolean;
  toggleExpanded: () => void;
  /** The writer dragged the panel to `side`. */
  moveTo: (side: CompanionSide) => void;
}

export function useCompanionDock({ visible, panes, inset }: { visible: boolean; panes: DockedPaneWidths; inset: number }): CompanionDockState {
  const [side, setSide] = useState<CompanionSide>(() => sideOfPlace(readStoredPosition(), viewportSize()));
  const [expanded, setExpanded] = useState(false);
  const [viewport, setViewport] = useState(viewportSize);
  const size = expanded ? EXPANDED_SIZE : COLLAPSED_SIZE;

  // Collapsed each time it is shown again.
  useEffect(() => {
    if (!visible) setExpanded(false);
  }, [visible]);

  useEffect(() => {
    const onResize = () => setViewport(viewportSize());
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);

  // The device keeps the corner of the writer's side, never a place the desk chose for the moment
  // (the other side's pane), so a stored place outside the window or over the desk is mended at start.
  const { width, height } = size;
  useEffect(() => {
    if (visible) storePosition(dockedPlace(side, { width, height }, inset, viewport));
  }, [visible, side, width, height, inset, viewport]);

  return {
    dock: companionDock(side, panes, size, inset),
    size,
    expanded,
    toggleExpanded: () => setExpanded((current) => !current),
    moveTo: setSide,
  };
}
