// The pane layout as component state: read once, kept on the device after every change, following resizes.
import { useCallback, useEffect, useRef, useState } from 'react';
import { deviceStorage } from '../storage/deviceStorage';
import {
  afterResize,
  DEFAULT_WIDTH,
  isCrowdedViewport,
  isNarrowViewport,
  openPane,
  readPaneLayout,
  shownPanes,
  toggleFocusMode,
  togglePane,
  viewportSize,
  withWidth,
  writePaneLayout,
  type DeskPanes,
  type PaneLayout,
  type PaneSide,
} from './paneLayout';

function narrowNow(): boolean {
  const { width, height } = viewportSize();
  return isNarrowViewport(width, height);
}

function crowdedNow(): boolean {
  const { width, height } = viewportSize();
  return isCrowdedViewport(width, height);
}

/** What a crowded desk has brought over the editor: a side pane or the floating companion. */
type OverEditor = PaneSide | 'companion';

export interface PaneLayoutControls {
  layout: PaneLayout;
  narrow: boolean;
  /** The side panes and the companion are folded away; one at a time is brought over the editor. */
  crowded: boolean;
  panes: DeskPanes;
  /** The companion is on the desk: shown, and in a crowded desk brought over the editor. */
  companionShown: boolean;
  togglePane: (side: PaneSide) => void;
  openPane: (side: PaneSide) => void;
  showCompanion: () => void;
  /** Folds away what was brought over the editor (the writer went back to the text). */
  foldPane: () => void;
  toggleFocus: () => void;
  toggleMusic: () => void;
  setWidth: (side: PaneSide, requested: number) => void;
  resetWidth: (side: PaneSide) => void;
  update: (change: Partial<PaneLayout>) => void;
}

export function usePaneLayout(): PaneLayoutControls {
  const [narrow, setNarrow] = useState(narrowNow);
  const narrowRef = useRef(narrow);
  const [crowded, setCrowded] = useState(crowdedNow);
  const crowdedRef = useRef(crowded);
  // What a crowded desk shows over the editor: only ever one thing, and never stored, since the
  // stored layout is what the desk shows once it has room again.
  const [over, setOver] = useState<OverEditor | null>(null);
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
      const isCrowded = crowdedNow();
      if (isCrowded !== crowdedRef.current) setOver(null);
      crowdedRef.current = isCrowded;
      setCrowded(isCrowded);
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

  // Over the editor stands one thing at a time: what is brought over it puts the music panel away.
  // A pane brought over counts as open (in a narrow window closing the other, as opening it does),
  // so it stays folded, keeping what it shows, and docks once the desk has room.
  const bringOver = (what: OverEditor) => {
    setOver(what);
    setLayout((previous) => {
      const opened = what === 'companion' ? previous : openPane(previous, what, true, narrowRef.current);
      return opened.musicOpen ? { ...opened, musicOpen: false } : opened;
    });
  };

  return {
    layout,
    narrow,
    crowded,
    panes: shownPanes(layout, crowded, over === 'companion' ? null : over),
    companionShown: layout.floatingVisible && (!crowded || over === 'companion'),
    showCompanion: () => {
      if (crowdedRef.current) bringOver('companion');
      setLayout((previous) => (previous.floatingVisible ? previous : { ...previous, floatingVisible: true }));
    },
    togglePane: (side) => {
      if (crowdedRef.current && over === side) setOver(null);
      else if (crowdedRef.current) bringOver(side);
      else setLayout((previous) => togglePane(previous, side, narrowRef.current));
    },
    openPane: (side) => {
      if (crowdedRef.current) bringOver(side);
      else setLayout((previous) => openPane(previous, side, true, narrowRef.current));
    },
    foldPane: () => setOver(null),
    toggleFocus: () => {
      setOver(null);
      setLayout((previous) => toggleFocusMode(previous, narrowRef.current));
    },
    toggleMusic: () => {
      if (!layout.musicOpen && crowdedRef.current) setOver(null);
      setLayout((previous) => ({ ...previous, musicOpen: !previous.musicOpen }));
    },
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
