// The host's select reply with long texts carried apart (see host/rowsReply.ts), written from
// rows the way the host writes it: what the fake host answers and the reader's tests start from.

/** Texts at least this long (in UTF-16 code units here) go apart. */
const APART_FROM = 256;

export function replyWithTextsApart(rows: Record<string, unknown>[], apartFrom = APART_FROM): string {
  const texts: string[] = [];
  let units = 0;
  const marked = rows.map((row) => {
    const cells: Record<string, unknown> = {};
    for (const [key, value] of Object.entries(row)) {
      if (typeof value === 'string' && value.length >= apartFrom) {
        Object.defineProperty(cells, key, { value: { apart: [units, value.length] }, enumerable: true, writable: true, configurable: true });
        texts.push(value);
        units += value.length;
      } else {
        Object.defineProperty(cells, key, { value, enumerable: true, writable: true, configurable: true });
      }
    }
    return cells;
  });
  if (units === 0) return JSON.stringify({ ok: true, value: rows });
  return String(units).padStart(12, '0') + texts.join('') + JSON.stringify({ ok: true, value: marked });
}
