// A side pane of the desk as the layout shows it: docked in its column (with its separator), over
// the editor of a crowded desk, or folded away, still mounted so that it keeps what it shows.
import type { ReactNode } from 'react';
import type { PaneShown, PaneSide } from './paneLayout';
import { PaneSeparator } from './PaneSeparator';

interface DeskPaneProps {
  side: PaneSide;
  shown: Exclude<PaneShown, null>;
  label: string;
  /** The companion stands at the pane's foot, so the pane ends above it. */
  companionRoom: boolean;
  width: number;
  onWidth: (requested: number) => void;
  onReset: () => void;
  children: ReactNode;
}

export function DeskPane({ side, shown, label, companionRoom, width, onWidth, onReset, children }: DeskPaneProps) {
  // The separator lies at the pane's inner edge, after the left pane's content and before the right's.
  const separator = shown === 'docked' && <PaneSeparator side={side} width={width} onWidth={onWidth} onReset={onReset} />;
  return (
    <aside
      className={`desk-pane-wrapper desk-pane-wrapper-${side}${shown === 'over' ? ' desk-pane-wrapper-over' : ''}`}
      hidden={shown === 'folded'}
      aria-label={label}
      data-companion-room={companionRoom || undefined}
    >
      {side === 'right' && separator}
      {children}
      {side === 'left' && separator}
    </aside>
  );
}
