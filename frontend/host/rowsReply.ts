// Rows of a select whose long texts the host carried apart from their JSON. Parsed out of JSON,
// a novel's megabytes of chapter text would be scanned and copied once more; apart, each text is
// cut from the reply as it stands. Such a reply is a count of twelve decimal digits (the texts'
// length in UTF-16 code units), the texts one after another, then the usual reply, in which each
// of those cells holds {"apart": [start, length]} (code units from the first text).
import { readReply } from './invoke';

const COUNT_DIGITS = 12;

function invalid(command: string): Error {
  return new Error('宿主的回复无效：' + command);
}

/** Where an apart cell's text lies, or null for a cell that holds its value itself. */
function apartRange(cell: unknown): unknown[] | null {
  // Values the host answers are null, numbers, texts and lists of byte values: never an object.
  if (typeof cell !== 'object' || cell === null || Array.isArray(cell)) return null;
  const range = (cell as { apart?: unknown }).apart;
  return Array.isArray(range) ? range : [];
}

function isCount(value: unknown): value is number {
  return typeof value === 'number' && Number.isSafeInteger(value) && value >= 0;
}

/** The rows of a select reply, with every text that went apart back in its cell. */
export function readRowsReply(command: string, reply: string): unknown {
  if (!/^\d{12}/.test(reply)) return readReply(command, reply);
  const textsEnd = COUNT_DIGITS + Number(reply.slice(0, COUNT_DIGITS));
  if (textsEnd > reply.length) throw invalid(command);
  const rows = readReply(command, reply.slice(textsEnd));
  if (!Array.isArray(rows)) throw invalid(command);
  for (const row of rows as unknown[]) {
    if (typeof row !== 'object' || row === null) throw invalid(command);
    const cells = row as Record<string, unknown>;
    for (const key of Object.keys(cells)) {
      const range = apartRange(cells[key]);
      if (range === null) continue;
      const [start, length] = range;
      if (range.length !== 2 || !isCount(start) || !isCount(length)) throw invalid(command);
      const from = COUNT_DIGITS + start;
      if (from + length > textsEnd) throw invalid(command);
      cells[key] = reply.slice(from, from + length);
    }
  }
  return rows;
}
