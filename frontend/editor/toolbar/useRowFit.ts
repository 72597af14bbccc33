// Keeps a toolbar row fitted to one line (rowFit.ts): again whenever the row's width, or the width
// of an item it shows, changes, when items come or go, when fonts arrive, and when `texts` (the
// interface language) changes what the hidden items would need.
import { useLayoutEffect, useRef, type RefObject } from 'react';
import { fitRow, rowItems } from './rowFit';

export function useRowFit(row: RefObject<HTMLElement | null>, texts: unknown): void {
  const watch = useRef<{ observer: ResizeObserver; fit: () => void } | null>(null);
  const items = useRef<HTMLElement[]>([]);

  useLayoutEffect(() => {
    const element = row.current;
    if (!element || typeof ResizeObserver === 'undefined') return undefined;
    // The widths the last fit left, so that the observer's report of its own hiding is not taken for a change.
    const seen = new WeakMap<Element, number>();
    const fit = () => {
      fitRow(element);
      for (const target of [element, ...rowItems(element)]) {
        if (!target.hidden) seen.set(target, target.getBoundingClientRect().width);
      }
    };
    // Told after layout and before the frame is painted, so no frame shows the row overflowing.
    const observer = new ResizeObserver((entries) => {
      const changed = entries.some(({ target }) => !(target as HTMLElement).hidden && seen.get(target) !== target.getBoundingClientRect().width);
      if (changed) fit();
    });
    observer.observe(element);
    watch.current = { observer, fit };
    document.fonts?.addEventListener('loadingdone', fit);
    return () => {
      observer.disconnect();
      document.fonts?.removeEventListener('loadingdone', fit);
      watch.current = null;
      items.current = [];
    };
  }, [row]);

  useLayoutEffect(() => watch.current?.fit(), [texts]);

  // After every render: a tool that appeared is watched, and the row is fitted again when the tools changed.
  useLayoutEffect(() => {
    const element = row.current;
    if (!element || !watch.current) return;
    const now = rowItems(element);
    if (now.length === items.current.length && now.every((item, index) => item === items.current[index])) return;
    for (const item of now) watch.current.observer.observe(item);
    items.current = now;
    watch.current.fit();
  });
}
