// The header band of a dialog: an optional mark, the title with its subtitle, the dialog's own
// controls, and the close button, with anything the band holds below them (tabs, a search field).
import type { ReactNode } from 'react';
import { CloseButton, type CloseButtonProps } from './DialogControls';

/** `compact` for a small dialog or a working surface (a smaller subtitle); `large` for the bookshelf. */
type DialogHeaderSize = 'compact' | 'regular' | 'large';

const TITLE_CLASS: Record<DialogHeaderSize, string> = {
  compact: 'text-lg',
  regular: 'text-lg',
  large: 'text-xl',
};

const SUBTITLE_CLASS: Record<DialogHeaderSize, string> = {
  compact: 'text-xs',
  regular: 'text-sm',
  large: 'text-sm',
};

export interface DialogHeaderProps {
  title: ReactNode;
  /** The heading's id, for a dialog named by its heading. */
  titleId?: string;
  subtitle?: ReactNode;
  /** A mark before the title (the settings gear, the brand). */
  icon?: ReactNode;
  /** The dialog's controls, drawn before the close button. */
  actions?: ReactNode;
  /** Left out where the dialog cannot be closed from its header. */
  close?: CloseButtonProps;
  size?: DialogHeaderSize;
  /** The band's border, padding and background, which follow the panel around it. */
  className?: string;
  children?: ReactNode;
}

export function DialogHeader({ title, titleId, subtitle, icon, actions, close, size = 'regular', className = '', children }: DialogHeaderProps) {
  const titleRow = (
    <div className="flex items-start gap-3">
      {icon}
      <div className="min-w-0 flex-1">
        <h2 id={titleId} className={`flex items-center gap-2 font-semibold text-ink ${TITLE_CLASS[size]}`}>
          {title}
        </h2>
        {subtitle !== undefined && <p className={`mt-0.5 text-stone-500 ${SUBTITLE_CLASS[size]}`}>{subtitle}</p>}
      </div>
      {(actions !== undefined || close) && (
        <div className="flex shrink-0 items-center gap-2">
          {actions}
          {close && <CloseButton {...close} />}
        </div>
      )}
    </div>
  );
  return <header className={className}>{children === undefined ? titleRow : <>{titleRow}{children}</>}</header>;
}
