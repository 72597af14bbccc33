// What storage has to tell the writer: the library opened somewhere else than tamsel.db, or the
// Markdown copy could not be written. Storage may find it before the desk is on screen (while the
// library loads), so notices wait here until the desk listens.

export interface StorageNotice {
  message: string;
  /** The writer must acknowledge it (a dialog), rather than read it in passing (a notice). */
  lasting: boolean;
}

type Listener = (notice: StorageNotice) => void;

const waiting: StorageNotice[] = [];
let listener: Listener | null = null;

export function reportStorageNotice(notice: StorageNotice): void {
  if (listener) listener(notice);
  else waiting.push(notice);
}

/** The desk's one listener; it is handed the notices that came before it at once. */
export function listenToStorageNotices(next: Listener): () => void {
  listener = next;
  for (const notice of waiting.splice(0)) next(notice);
  return () => {
    if (listener === next) listener = null;
  };
}
