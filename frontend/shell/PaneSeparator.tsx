// The draggable, keyboard-operable edge between a side pane and the editor column.
import { useEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { MIN_WIDTH, widthAfterKey, widthAfterMove, type PaneSide } from './paneLayout';

const RESIZING_CLASS = 'sidebar-resizing';

interface PaneSeparatorProps {
  side: PaneSide;
  width: number;
  onWidth: (requested: number) => void;
  onReset: () => void;
}

export function PaneSeparator({ side, width, onWidth, onReset }: PaneSeparatorProps) {
  const { t } = useI18n();
  const drag = useRef<{ startX: number; startWidth: number } | null>(null);
  // Lights this separator's handle only; the page-wide class gives the cursor during a drag.
  const [dragging, setDragging] = useState(false);

  const endDrag = () => {
    drag.current = null;
    setDragging(false);
    document.body.classList.remove(RESIZING_CLASS);
  };
  // A drag never outlives the separator.
  useEffect(() => endDrag, []);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    drag.current = { startX: event.clientX, startWidth: width };
    setDragging(true);
    document.body.classList.add(RESIZING_CLASS);
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };

  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    if (!drag.current) return;
    onWidth(widthAfterMove(side, drag.current.startWidth, event.clientX - drag.current.startX));
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const next = widthAfterKey(side, width, event.key);
    if (next === null) return;
    event.preventDefault();
    onWidth(next);
  };

  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={side === 'left' ? t('app.resizeChapters') : t('app.resizeAi')}
      aria-valuenow={width}
      aria-valuemin={MIN_WIDTH[side]}
      title={t('app.resizeHint')}
      tabIndex={0}
      className={`desk-separator desk-separator-${side}`}
      data-dragging={dragging || undefined}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={endDrag}
      onPointerCancel={endDrag}
      onKeyDown={onKeyDown}
      onDoubleClick={onReset}
    />
  );
}
