// The pane layout as component state: read once, kept on the device after every change, following resizes.
import { useCallback, useEffect, useRef, useState } from 'react';
import { deviceStorage } from '../storage/deviceStorage';
import {
  afterResize,
  DEFAULT_WIDTH,
  isNarrowViewport,
  openPane,
  readPaneLayout,
  toggleFocusMode,
  togglePane,
  viewportSize,
  withWidth,
  writePaneLayout,
  type PaneLayout,
  type PaneSide,
} from './paneLayout';

function narrowNow(): boolean {
  const { width, height } = viewportSize();
  return isNarrowViewport(width, height);
}

export interface PaneLayoutControls {
  layout: PaneLayout;
  narrow: boolean;
  togglePane: (side: PaneSide) => void;
  openPane: (side: PaneSide) => void;
  toggleFocus: () => void;
  setWidth: (side: PaneSide, requested: number) => void;
  resetWidth: (side: PaneSide) => void;
  update: (change: Partial<PaneLayout>) => void;
}

export function usePaneLayout(): PaneLayoutControls {
  const [narrow, setNarrow] = useState(narrowNow);
  const narrowRef = useRef(narrow);
  const [layout, setLayout] = useState<PaneLayout>(() => readPaneLayout(deviceStorage(), narrowRef.current));

  const firstLayout = useRef(true);
  useEffect(() => {
    if (firstLayout.current) {
      firstLayout.current = false;
      return;
    }
    writePaneLayout(deviceStorage(), layout);
  }, [layout]);

  useEffect(() => {
    const onResize = () => {
      const wasNarrow = narrowRef.current;
      const isNarrow = narrowNow();
      narrowRef.current = isNarrow;
      setNarrow(isNarrow);
      setLayout((previous) => {
        const next = afterResize(previous, window.innerWidth, wasNarrow, isNarrow);
        return sameLayout(previous, next) ? previous : next;
      });
    };
    // The window's size as the desk mounts is checked in the frame that paints it: read now, it
    // would lay out the whole desk once more ahead of that frame (the first render read it already).
    const firstCheck = requestAnimationFrame(onResize);
    window.addEventListener('resize', onResize);
    window.visualViewport?.addEventListener('resize', onResize);
    return () => {
      cancelAnimationFrame(firstCheck);
      window.removeEventListener('resize', onResize);
      window.visualViewport?.removeEventListener('resize', onResize);
    };
  }, []);

  const setWidth = useCallback((side: PaneSide, requested: number) => {
    setLayout((previous) => withWidth(previous, side, requested, window.innerWidth));
  }, []);

  return {
    layout,
    narrow,
    togglePane: (side) => setLayout((previous) => togglePane(previous, side, narrowRef.current)),
    openPane: (side) => setLayout((previous) => openPane(previous, side, true, narrowRef.current)),
    toggleFocus: () => setLayout((previous) => toggleFocusMode(previous, narrowRef.current)),
    setWidth,
    resetWidth: (side) => setWidth(side, DEFAULT_WIDTH[side]),
    update: (change) => setLayout((previous) => ({ ...previous, ...change })),
  };
}

function sameLayout(a: PaneLayout, b: PaneLayout): boolean {
  return (
    a.leftOpen === b.leftOpen &&
    a.rightOpen === b.rightOpen &&
    a.floatingVisible === b.floatingVisible &&
    a.musicOpen === b.musicOpen &&
    a.leftWidth === b.leftWidth &&
    a.rightWidth === b.rightWidth
  );
}
