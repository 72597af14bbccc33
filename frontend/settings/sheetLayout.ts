// On a narrow or tall window the settings panel becomes a sheet along the bottom edge.
import { useSyncExternalStore } from 'react';

export function isSheetLayout(width: number, height: number): boolean {
  return width <= 699 || height >= (width * 5) / 3;
}

function subscribe(onChange: () => void): () => void {
  window.addEventListener('resize', onChange);
  return () => window.removeEventListener('resize', onChange);
}

export function useSheetLayout(): boolean {
  return useSyncExternalStore(subscribe, () => isSheetLayout(window.innerWidth, window.innerHeight), () => false);
}
