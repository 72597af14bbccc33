import type { ReactNode } from 'react';
import { ModalDialog } from './ModalDialog';

interface SmallDialogProps {
  label: string;
  /** Escape or a press on the shaded area around the box. */
  onDismiss: () => void;
  children: ReactNode;
}

/** A small modal box over a shaded area; Escape or a press outside the box dismisses it. */
export function SmallDialog({ label, onDismiss, children }: SmallDialogProps) {
  return (
    <ModalDialog
      label={label}
      onClose={onDismiss}
      backdropClassName="fixed inset-0 z-[60] flex items-center justify-center bg-stone-950/30 p-4"
      panelClassName="w-full max-w-md rounded-2xl border border-stone-200 bg-white p-5 text-ink shadow-float"
    >
      {children}
    </ModalDialog>
  );
}

export const fieldClass =
  'w-full rounded-xl border border-stone-200 bg-white px-3 py-2 text-sm text-ink outline-none focus:border-saffel-400 focus:ring-2 focus:ring-saffel-200';
export const primaryButtonClass =
  'inline-flex items-center justify-center gap-1.5 rounded-xl bg-saffel-500 px-4 py-2 text-sm font-medium text-white hover:bg-saffel-600 disabled:cursor-not-allowed disabled:opacity-50';
export const secondaryButtonClass =
  'inline-flex items-center justify-center gap-1.5 rounded-xl border border-stone-200 bg-white px-4 py-2 text-sm text-stone-700 hover:bg-stone-50 disabled:cursor-not-allowed disabled:opacity-50';
export const dangerButtonClass =
  'inline-flex items-center justify-center gap-1.5 rounded-xl bg-red-700 px-4 py-2 text-sm font-medium text-white hover:bg-red-800 disabled:cursor-not-allowed disabled:opacity-50';
