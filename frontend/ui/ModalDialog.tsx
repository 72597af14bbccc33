// Every modal dialog of the app is drawn through this component, so that all of them behave the
// same at the keyboard: the dialog takes the focus when it opens and keeps it inside (Tab wraps
// around, focus that lands behind it is brought back), Escape closes it when it can be closed,
// and the focus returns to where it was once it has closed. Only the topmost dialog (the last in
// the document) answers; a field that uses Escape itself calls preventDefault on the event.
import { useEffect, useRef, useState, type CSSProperties, type HTMLAttributes, type ReactNode } from 'react';

const PANEL_ATTRIBUTE = 'data-modal-panel';

const FOCUSABLE = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[contenteditable="true"]',
  '[tabindex]:not([tabindex="-1"])',
].join(',');

function focusableIn(panel: HTMLElement): HTMLElement[] {
  return [...panel.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((element) => element.tabIndex >= 0 && !element.closest('[hidden]'));
}

function isTopmost(panel: HTMLElement): boolean {
  const panels = document.querySelectorAll(`[${PANEL_ATTRIBUTE}]`);
  return panels[panels.length - 1] === panel;
}

function focusFirst(panel: HTMLElement): void {
  (focusableIn(panel)[0] ?? panel).focus();
}

export interface ModalDialogProps {
  /** The dialog's accessible name, or (`labelledBy`) the id of the element that names it. */
  label?: string;
  labelledBy?: string;
  /** Escape and a press on the shaded area call it; without it the dialog closes only from inside. */
  onClose?: () => void;
  backdropClassName: string;
  panelClassName: string;
  panelStyle?: CSSProperties;
  /** The panel's element: `section` for the large dialogs. */
  panelElement?: 'div' | 'section';
  /** Extra attributes of the shaded area (data attributes). */
  backdropAttributes?: HTMLAttributes<HTMLDivElement> & Record<`data-${string}`, string | undefined>;
  children: ReactNode;
}

export function ModalDialog({
  label,
  labelledBy,
  onClose,
  backdropClassName,
  panelClassName,
  panelStyle,
  panelElement: Panel = 'div',
  backdropAttributes,
  children,
}: ModalDialogProps) {
  const panelRef = useRef<HTMLElement | null>(null);
  // The latest close action for the listeners, which are registered once per opening.
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  // Taken while the dialog is first drawn, before a field marked autoFocus moves the focus.
  const [returnFocusTo] = useState(() => (document.activeElement instanceof HTMLElement ? document.activeElement : null));

  useEffect(() => {
    const panel = panelRef.current;
    if (!panel) return;
    // A field marked autoFocus already has the focus; otherwise the panel itself takes it.
    if (!panel.contains(document.activeElement)) panel.focus();

    const onKeyDown = (event: KeyboardEvent) => {
      if (!isTopmost(panel) || event.defaultPrevented) return;
      if (event.key === 'Escape' && !event.isComposing) {
        const close = closeRef.current;
        if (!close) return;
        event.preventDefault();
        close();
      } else if (event.key === 'Tab') {
        const focusable = focusableIn(panel);
        const first = focusable[0];
        const last = focusable[focusable.length - 1];
        const active = document.activeElement;
        if (!first || !last) {
          event.preventDefault();
          panel.focus();
        } else if (!panel.contains(active) || (event.shiftKey ? active === first || active === panel : active === last)) {
          event.preventDefault();
          (event.shiftKey ? last : first).focus();
        }
      }
    };
    const onFocusIn = (event: FocusEvent) => {
      if (isTopmost(panel) && event.target instanceof Node && !panel.contains(event.target)) focusFirst(panel);
    };
    document.addEventListener('keydown', onKeyDown);
    document.addEventListener('focusin', onFocusIn);
    return () => {
      document.removeEventListener('keydown', onKeyDown);
      document.removeEventListener('focusin', onFocusIn);
      if (returnFocusTo?.isConnected) returnFocusTo.focus();
    };
  }, [returnFocusTo]);

  return (
    <div
      {...backdropAttributes}
      className={backdropClassName}
      onPointerDown={(event) => {
        if (event.target === event.currentTarget) closeRef.current?.();
      }}
    >
      <Panel
        ref={(element: HTMLElement | null) => {
          panelRef.current = element;
        }}
        role="dialog"
        aria-modal="true"
        aria-label={labelledBy ? undefined : label}
        aria-labelledby={labelledBy}
        tabIndex={-1}
        {...{ [PANEL_ATTRIBUTE]: '' }}
        className={`${panelClassName} outline-none`}
        style={panelStyle}
      >
        {children}
      </Panel>
    </div>
  );
}
