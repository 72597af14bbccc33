// Panels a floating dock moves aside for while they are open (the proofreading panel for the
// reference dock). A panel registers itself while mounted and tells again when what it shows
// changes; the dock listens and finds a new place.
import { useLayoutEffect, type RefObject } from 'react';

const panels = new Set<HTMLElement>();
const listeners = new Set<() => void>();

function announce(): void {
  for (const listener of [...listeners]) listener();
}

/** The panels open now. */
export function keptClearPanels(): HTMLElement[] {
  return [...panels];
}

/** Calls `listener` whenever a panel opens, closes or changes what it shows; answers the unsubscribe. */
export function subscribeKeptClear(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** Registers the element of `ref` while the caller is mounted, announcing it again when `shows` changes. */
export function useKeptClear(ref: RefObject<HTMLElement | null>, shows: unknown): void {
  // Before the paint, so the dock has moved in the frame that first shows the panel.
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    panels.add(element);
    announce();
    return () => {
      panels.delete(element);
      announce();
    };
  }, [ref, shows]);
}
