// A large modal panel over the page: a press on the shaded area around it or the Escape key closes it.
// The shade is not blurred: a blurred backdrop is drawn again on every change inside the panel, which
// costs seconds per keystroke over a long novel's desk in a software-drawn web view.
import type { CSSProperties, ReactNode } from 'react';
import { ModalDialog } from './ModalDialog';

export interface ModalPanelProps {
  /** The accessible name, or the id of the element that names the panel. */
  label?: string;
  labelledBy?: string;
  onClose: () => void;
  /** Size and layout of the panel itself. */
  className: string;
  style?: CSSProperties;
  children: ReactNode;
}

export function ModalPanel({ label, labelledBy, onClose, className, style, children }: ModalPanelProps) {
  return (
    <ModalDialog
      label={label}
      labelledBy={labelledBy}
      onClose={onClose}
      backdropClassName="fixed inset-0 z-50 flex items-center justify-center bg-stone-950/40 p-4"
      panelElement="section"
      panelClassName={`flex w-full flex-col overflow-hidden rounded-3xl border border-stone-200 bg-white text-ink shadow-float ${className}`}
      panelStyle={style}
    >
      {children}
    </ModalDialog>
  );
}
