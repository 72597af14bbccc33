// The part of a long list the writer can see, and the measured heights of what has been built.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { afterNextPaint } from '../afterNextPaint';
import { OVERSCAN_PX, type Viewport } from './listWindow';

/** The viewport moves in steps of this many pixels, so scrolling rebuilds the rows only now and then. */
const VIEWPORT_STEP_PX = 200;
/** Before anything is measured: the first screenful. */
const FIRST_VIEWPORT: Viewport = { top: 0, bottom: 800 };

export interface ListWindow {
  /** The scrolling element that holds the list. */
  scrollRef: (element: HTMLElement | null) => void;
  /** The element whose top the list's pixels count from. */
  listRef: (element: HTMLElement | null) => void;
  /** A ref for a built item: its height is remembered under `key`. */
  measure: (key: string) => (element: HTMLElement | null) => void;
  /** The height measured for `key`, or `estimate` when it has not been built yet. */
  heightOf: (key: string, estimate: number) => number;
  viewport: Viewport;
  /**
   * How far beyond the viewport to build: nothing until the list has been painted once (its first
   * frame, often the desk's, lays out only what is in view), the usual overscan from then on.
   */
  overscan: number;
}

function stepped(top: number, height: number): Viewport {
  const from = Math.floor(top / VIEWPORT_STEP_PX) * VIEWPORT_STEP_PX;
  return { top: from, bottom: Math.ceil((top + height) / VIEWPORT_STEP_PX) * VIEWPORT_STEP_PX };
}

/** Whether the rows built for `built` include every row of `next` (the list starts at 0). */
function covers(built: Viewport, next: Viewport): boolean {
  return next.bottom <= built.bottom && Math.max(next.top, 0) >= Math.max(built.top, 0);
}

export function useListWindow(enabled: boolean): ListWindow {
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [list, setList] = useState<HTMLElement | null>(null);
  const [viewport, setViewport] = useState<Viewport>(FIRST_VIEWPORT);
  const heights = useRef(new Map<string, number>());
  const keysOf = useRef(new WeakMap<Element, string>());
  const measureRefs = useRef(new Map<string, (element: HTMLElement | null) => void>());
  const [, setMeasured] = useState(0);
  const pendingFrame = useRef(0);
  const [painted, setPainted] = useState(false);

  const remember = useCallback((key: string, element: Element) => {
    const height = element.getBoundingClientRect().height;
    // An element that is not laid out (hidden, or no layout at all) tells nothing.
    if (height <= 0) return false;
    if (Math.abs((heights.current.get(key) ?? -1) - height) < 0.5) return false;
    heights.current.set(key, height);
    return true;
  }, []);

  const observer = useRef<ResizeObserver | null>(null);
  if (observer.current === null && typeof ResizeObserver !== 'undefined') {
    observer.current = new ResizeObserver((entries) => {
      let changed = false;
      for (const entry of entries) {
        const key = keysOf.current.get(entry.target);
        if (key !== undefined && remember(key, entry.target)) changed = true;
      }
      if (changed && pendingFrame.current === 0) {
        pendingFrame.current = requestAnimationFrame(() => {
          pendingFrame.current = 0;
          setMeasured((count) => count + 1);
        });
      }
    });
  }
  useEffect(
    () => () => {
      observer.current?.disconnect();
      cancelAnimationFrame(pendingFrame.current);
    },
    [],
  );

  const measure = useCallback(
    (key: string) => {
      let ref = measureRefs.current.get(key);
      if (!ref) {
        let current: HTMLElement | null = null;
        ref = (element) => {
          if (current) observer.current?.unobserve(current);
          current = element;
          if (!element) return;
          keysOf.current.set(element, key);
          remember(key, element);
          observer.current?.observe(element);
        };
        measureRefs.current.set(key, ref);
      }
      return ref;
    },
    [remember],
  );

  const heightOf = useCallback((key: string, estimate: number) => heights.current.get(key) ?? estimate, []);

  // The overscan is built once the list's first frame has been handed on.
  useEffect(() => {
    if (!enabled || painted) return undefined;
    return afterNextPaint(() => setPainted(true));
  }, [enabled, painted]);

  const shownViewport = useRef(viewport);
  shownViewport.current = viewport;

  // Before the browser paints: a list shown again (a dialog reopened) is at its top, not where the
  // last viewport was. A viewport whose rows are all built already waits for the next frame.
  useLayoutEffect(() => {
    if (!enabled || !scroller || !list) return;
    let frame = 0;
    const measureViewport = () => {
      const listTop = list.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
      return stepped(-listTop, scroller.clientHeight);
    };
    const show = (next: Viewport) =>
      setViewport((previous) => (previous.top === next.top && previous.bottom === next.bottom ? previous : next));
    const update = () => {
      frame = 0;
      show(measureViewport());
    };
    const schedule = () => {
      if (frame === 0) frame = requestAnimationFrame(update);
    };
    const first = measureViewport();
    if (covers(shownViewport.current, first)) schedule();
    else show(first);
    scroller.addEventListener('scroll', schedule, { passive: true });
    const resizes = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(schedule);
    resizes?.observe(scroller);
    return () => {
      cancelAnimationFrame(frame);
      scroller.removeEventListener('scroll', schedule);
      resizes?.disconnect();
    };
  }, [enabled, scroller, list]);

  return { scrollRef: setScroller, listRef: setList, measure, heightOf, viewport, overscan: painted ? OVERSCAN_PX : 0 };
}
