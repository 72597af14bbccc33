// When the settings dialog starts again: at every opening, and while it is open whenever one of the
// watched values changes. Each change gives a new key; the sections reset themselves on it.
import { useState } from 'react';

function sameValues(a: readonly unknown[], b: readonly unknown[]): boolean {
  return a.length === b.length && a.every((value, index) => Object.is(value, b[index]));
}

export function useDialogReset(open: boolean, watched: readonly unknown[]): number {
  const [seen, setSeen] = useState<{ key: number; watched: readonly unknown[] | null }>({ key: 0, watched: null });
  if (!open) {
    if (seen.watched !== null) setSeen({ key: seen.key, watched: null });
    return seen.key;
  }
  if (seen.watched === null || !sameValues(seen.watched, watched)) {
    // Adjusting state while rendering: the sections see the new key in this very render.
    const next = { key: seen.key + 1, watched: [...watched] };
    setSeen(next);
    return next.key;
  }
  return seen.key;
}
