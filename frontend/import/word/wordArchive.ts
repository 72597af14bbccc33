// The zip that holds a Word document, checked before the Word reader inflates it. A small file can
// inflate to gigabytes, and the reader holds every entry it inflates in memory. The sizes the zip's
// directory declares are checked first, without inflating anything; then each entry is inflated once
// as a stream and counted, so a directory that lies stops at the same bound. Nothing inflated is kept.
import { unzipSync } from 'fflate';
import JSZip from 'jszip';

const MIB = 1024 * 1024;

/**
 * Far above any manuscript: the largest file taken is 20 MiB, whose text inflates to a few times
 * that; 1,200 chapters of a novel make one document, with a few dozen parts beside it.
 */
export const WORD_ARCHIVE_LIMITS = {
  entryBytes: 200 * MIB,
  totalBytes: 400 * MIB,
  entries: 5000,
};

export type WordArchiveLimits = typeof WORD_ARCHIVE_LIMITS;

export type WordArchiveRefusal =
  | { kind: 'entryTooLarge'; entry: string; limitBytes: number }
  | { kind: 'totalTooLarge'; limitBytes: number }
  | { kind: 'tooManyEntries'; limit: number };

/** A Word file refused by its size; the import words the message. */
export class WordArchiveRefused extends Error {
  override name = 'WordArchiveRefused';

  constructor(readonly refusal: WordArchiveRefusal) {
    super(refusal.kind);
  }
}

interface DeclaredEntry {
  name: string;
  bytes: number;
}

/** The entries as the zip's central directory lists them, with their declared inflated sizes. */
function declaredEntries(bytes: Uint8Array): DeclaredEntry[] {
  const entries: DeclaredEntry[] = [];
  unzipSync(bytes, {
    filter(file) {
      entries.push({ name: file.name, bytes: file.originalSize });
      return false; // read the directory only
    },
  });
  return entries;
}

function checkDeclared(entries: readonly DeclaredEntry[], limits: WordArchiveLimits): void {
  if (entries.length > limits.entries) throw new WordArchiveRefused({ kind: 'tooManyEntries', limit: limits.entries });
  let total = 0;
  for (const entry of entries) {
    if (entry.bytes > limits.entryBytes) {
      throw new WordArchiveRefused({ kind: 'entryTooLarge', entry: entry.name, limitBytes: limits.entryBytes });
    }
    total += entry.bytes;
    if (total > limits.totalBytes) throw new WordArchiveRefused({ kind: 'totalTooLarge', limitBytes: limits.totalBytes });
  }
}

/** The reader's stream of an entry's inflated bytes (a documented member its typings leave out). */
interface InflatingStream {
  on(event: 'data', listener: (chunk: Uint8Array) => void): InflatingStream;
  on(event: 'error', listener: (error: Error) => void): InflatingStream;
  on(event: 'end', listener: () => void): InflatingStream;
  resume(): InflatingStream;
  pause(): InflatingStream;
}

/** Inflates the entry as a stream, chunk by chunk; rejects with `tooLarge` once more than `limit` bytes came out. */
function inflatedSize(entry: JSZip.JSZipObject, limit: number, tooLarge: () => Error): Promise<number> {
  return new Promise((resolve, reject) => {
    let size = 0;
    const stream = (entry as unknown as { internalStream(type: 'uint8array'): InflatingStream }).internalStream('uint8array');
    stream
      .on('data', (chunk) => {
        size += chunk.length;
        if (size <= limit) return;
        stream.pause();
        reject(tooLarge());
      })
      .on('error', reject)
      .on('end', () => resolve(size))
      .resume();
  });
}

/**
 * Resolves when every entry of the zip inflates within the limits; rejects with `WordArchiveRefused`
 * when one does not, and with the zip reader's own error when the file is no readable zip.
 */
export async function checkWordArchive(bytes: Uint8Array, limits: WordArchiveLimits = WORD_ARCHIVE_LIMITS): Promise<void> {
  checkDeclared(declaredEntries(bytes), limits);
  // The same reader the Word reader opens the file with, so the entries counted are the ones it inflates.
  const zip = await JSZip.loadAsync(bytes);
  let total = 0;
  for (const entry of Object.values(zip.files)) {
    if (entry.dir) continue;
    const entryLimit = Math.min(limits.entryBytes, limits.totalBytes - total);
    total += await inflatedSize(entry, entryLimit, () =>
      entryLimit < limits.entryBytes
        ? new WordArchiveRefused({ kind: 'totalTooLarge', limitBytes: limits.totalBytes })
        : new WordArchiveRefused({ kind: 'entryTooLarge', entry: entry.name, limitBytes: limits.entryBytes }),
    );
  }
}
