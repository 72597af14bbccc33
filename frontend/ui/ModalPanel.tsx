// A large modal panel over the page: a press on the shaded area around it or the Escape key closes it.
import { useEffect, useRef, type CSSProperties, type ReactNode } from 'react';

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
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && !event.defaultPrevented) closeRef.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  return (
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-stone-950/40 p-4 backdrop-blur-sm"
      onPointerDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <section
        role="dialog"
        aria-modal="true"
        aria-label={labelledBy ? undefined : label}
        aria-labelledby={labelledBy}
        className={`flex w-full flex-col overflow-hidden rounded-3xl border border-stone-200 bg-white text-ink shadow-float ${className}`}
        style={style}
      >
        {children}
      </section>
    </div>
  );
}
