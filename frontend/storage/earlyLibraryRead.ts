// The page's first script may read the library before the main script has loaded (see
// shell/earlyLibraryScript.ts). The two scripts are built apart, so they share nothing but this
// property of the window: the first offers its read, the SQLite repository takes it once.
import type { LoadedLibrary } from './libraryRead';

const EARLY_READ_KEY = '__tamselEarlyLibraryRead';

type EarlyWindow = { [EARLY_READ_KEY]?: Promise<LoadedLibrary> };

export function offerEarlyLibraryRead(read: Promise<LoadedLibrary>): void {
  // A failed read is met by the taker, who then reads for itself; until then it is not unhandled.
  read.catch(() => undefined);
  (window as EarlyWindow)[EARLY_READ_KEY] = read;
}

/** The read offered before the main script ran, once; null when there is none. */
export function takeEarlyLibraryRead(): Promise<LoadedLibrary> | null {
  if (typeof window === 'undefined') return null;
  const read = (window as EarlyWindow)[EARLY_READ_KEY];
  delete (window as EarlyWindow)[EARLY_READ_KEY];
  return read ?? null;
}
