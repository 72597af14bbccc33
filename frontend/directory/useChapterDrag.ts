// Moving chapters by dragging their handle: the mouse through the page's drag and drop, touch and pen
// through a long press on the handle. A chapter goes where it is dropped: into a gap between rows,
// before or after the row under the pointer, or at the end of the section whose header it is on.
import { useCallback, useEffect, useRef, useState, type DragEvent, type PointerEvent } from 'react';
import { dropTargetAt, sameDropTarget, type DropTarget } from './dropIndex';

const LONG_PRESS_MS = 220;
const VIBRATION_MS = 25;

export interface ChapterDrag {
  draggedId: string | null;
  target: DropTarget | null;
  /** Props for a chapter's drag handle. */
  handleProps(chapterId: string): {
    draggable: true;
    onDragStart: (event: DragEvent) => void;
    onDragEnd: () => void;
    onPointerDown: (event: PointerEvent) => void;
    onPointerMove: (event: PointerEvent) => void;
    onPointerUp: () => void;
    onPointerCancel: () => void;
  };
  /** Props for the list that holds the sections, their headers, rows and zones. */
  listProps: {
    onDragOver: (event: DragEvent) => void;
    onDragLeave: (event: DragEvent) => void;
    onDrop: (event: DragEvent) => void;
  };
  /** A touch drag takes the drop zone under (x, y) as its target (also after the list scrolled under the finger). */
  followTouch(x: number, y: number): void;
}

/** `onMove` receives the zone the chapter was dropped on, as the zone counts it. */
export function useChapterDrag(onMove: (chapterId: string, target: DropTarget) => void): ChapterDrag {
  const [draggedId, setDraggedId] = useState<string | null>(null);
  const [target, setTarget] = useState<DropTarget | null>(null);
  // Handlers read the drag from refs: a drop can arrive before React has drawn the last target.
  const dragged = useRef<string | null>(null);
  const dropTarget = useRef<DropTarget | null>(null);
  const touchDragging = useRef(false);
  const pressTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const moveRef = useRef(onMove);
  moveRef.current = onMove;

  const setDragged = useCallback((id: string | null) => {
    dragged.current = id;
    setDraggedId(id);
  }, []);
  const setDropTarget = useCallback((next: DropTarget | null) => {
    const previous = dropTarget.current;
    dropTarget.current = next;
    if (!sameDropTarget(previous, next)) setTarget(next);
  }, []);

  const followTouch = useCallback(
    (x: number, y: number) => {
      if (!touchDragging.current) return;
      const found = dropTargetAt(document.elementFromPoint(x, y), y);
      if (found) setDropTarget(found);
    },
    [setDropTarget],
  );

  const clear = useCallback(() => {
    setDragged(null);
    setDropTarget(null);
    touchDragging.current = false;
  }, [setDragged, setDropTarget]);

  const endWithMove = useCallback(() => {
    const chapterId = dragged.current;
    const chosen = dropTarget.current;
    clear();
    if (chapterId && chosen) moveRef.current(chapterId, chosen);
  }, [clear]);

  const stopTimer = useCallback(() => {
    if (pressTimer.current !== null) clearTimeout(pressTimer.current);
    pressTimer.current = null;
  }, []);
  useEffect(() => stopTimer, [stopTimer]);

  // The same function on every render: the directory's rows are drawn again only when they change.
  const handleProps = useCallback<ChapterDrag['handleProps']>((chapterId) => ({
    draggable: true,
    onDragStart: (event) => {
      event.dataTransfer.setData('text/plain', chapterId);
      event.dataTransfer.effectAllowed = 'move';
      setDragged(chapterId);
    },
    // A drop on a zone has already cleared the drag; anywhere else ends it without a move.
    onDragEnd: clear,
    onPointerDown: (event) => {
      if (event.pointerType === 'mouse') return;
      event.currentTarget.setPointerCapture?.(event.pointerId);
      stopTimer();
      pressTimer.current = setTimeout(() => {
        pressTimer.current = null;
        touchDragging.current = true;
        setDragged(chapterId);
        navigator.vibrate?.(VIBRATION_MS);
      }, LONG_PRESS_MS);
    },
    onPointerMove: (event) => {
      if (!touchDragging.current) return;
      event.preventDefault();
      followTouch(event.clientX, event.clientY);
    },
    onPointerUp: () => {
      stopTimer();
      if (touchDragging.current) endWithMove();
    },
    onPointerCancel: () => {
      stopTimer();
      if (touchDragging.current) endWithMove();
    },
  }), [clear, endWithMove, followTouch, setDragged, stopTimer]);

  const targetOf = (event: DragEvent) => (event.target instanceof Element ? dropTargetAt(event.target, event.clientY) : null);
  const listProps: ChapterDrag['listProps'] = {
    onDragOver: (event) => {
      if (dragged.current === null) return;
      const found = targetOf(event);
      // Only a target takes the drop; elsewhere in the list the line goes away.
      setDropTarget(found);
      if (!found) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'move';
    },
    onDragLeave: (event) => {
      const box = event.currentTarget.getBoundingClientRect();
      const outside = event.clientX < box.left || event.clientX >= box.right || event.clientY < box.top || event.clientY >= box.bottom;
      if (outside) setDropTarget(null);
    },
    onDrop: (event) => {
      event.preventDefault();
      setDropTarget(targetOf(event));
      endWithMove();
    },
  };

  return { draggedId, target, handleProps, listProps, followTouch };
}
