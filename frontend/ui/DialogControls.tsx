// A tab of a dialog's tab list, and the close button of a dialog's or panel's header.
import { X } from 'lucide-react';
import type { ReactNode } from 'react';

export function TabButton({ selected, onSelect, children }: { selected: boolean; onSelect: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={selected}
      className={`rounded-xl px-3 py-1.5 text-sm ${selected ? 'bg-saffel-100 font-medium text-saffel-900' : 'text-stone-500 hover:bg-stone-100'}`}
      onClick={onSelect}
    >
      {children}
    </button>
  );
}

export interface CloseButtonProps {
  label: string;
  onClose: () => void;
  /** For a floating panel. */
  small?: boolean;
  /** While the dialog cannot be closed (a step is under way). */
  disabled?: boolean;
}

/** An icon button labelled for assistive technology and as its tooltip. */
export function CloseButton({ label, onClose, small = false, disabled = false }: CloseButtonProps) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      disabled={disabled}
      className={`flex shrink-0 items-center justify-center text-stone-500 hover:bg-stone-100 hover:text-stone-700 disabled:cursor-not-allowed disabled:opacity-40 ${small ? 'h-7 w-7 rounded-lg' : 'h-9 w-9 rounded-xl'}`}
      onClick={onClose}
    >
      <X aria-hidden="true" className={small ? 'h-4 w-4' : 'h-5 w-5'} />
    </button>
  );
}
