// The host refuses every write once the file at the library's path is no longer the one it has open
// (a sync tool, a restore from a backup or a move by hand put another there). Its refusal names the
// path and where it kept the library as this window had it; the desk tells the writer in a dialog.
// Storage may meet the refusal before the desk listens, so the latest one waits here until it does.

export interface ReplacedLibrary {
  /** The library file that was replaced or moved. */
  path: string;
  /** Where the host kept the library as this window had it; null when it could not. */
  keptCopy: string | null;
}

const LIBRARY_REPLACED_CODE = 'LIBRARY_FILE_REPLACED';

/** The refusal as an error, which keeps what the refusal named when it passes on. */
export class LibraryReplacedError extends Error {
  override name = 'LibraryReplacedError';

  constructor(
    message: string,
    readonly replaced: ReplacedLibrary,
  ) {
    super(message);
  }
}

/** The host's refusal (as it came, or as an error) as a `ReplacedLibrary`, or null for any other failure. */
export function replacedLibraryOf(failure: unknown): ReplacedLibrary | null {
  if (failure instanceof LibraryReplacedError) return failure.replaced;
  if (typeof failure !== 'object' || failure === null) return null;
  const { code, path, keptCopy } = failure as Record<string, unknown>;
  if (code !== LIBRARY_REPLACED_CODE || typeof path !== 'string') return null;
  return { path, keptCopy: typeof keptCopy === 'string' ? keptCopy : null };
}

type Listener = (replaced: ReplacedLibrary) => void;

let waiting: ReplacedLibrary | null = null;
let listener: Listener | null = null;

export function reportReplacedLibrary(replaced: ReplacedLibrary): void {
  if (listener) listener(replaced);
  else waiting = replaced;
}

/** The desk's one listener; it hears at once of a refusal that came before it. */
export function listenToReplacedLibrary(next: Listener): () => void {
  listener = next;
  if (waiting) next(waiting);
  waiting = null;
  return () => {
    if (listener === next) listener = null;
  };
}
