// Looking through what the app left on disk.
import { execFileSync } from 'node:child_process';
import { closeSync, openSync, readdirSync, readFileSync, statSync, writeSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { waitFor } from './waiting.mjs';

/** Every file under `folder` whose bytes hold `text` (a secret must be in none of the app's files). */
export function filesHolding(text, folder) {
  const found = [];
  for (const name of readdirSync(folder)) {
    const file = path.join(folder, name);
    const info = statSync(file, { throwIfNoEntry: false });
    if (!info) continue;
    if (info.isDirectory()) found.push(...filesHolding(text, file));
    else if (info.isFile() && readFileSync(file).includes(text)) found.push(file);
  }
  return found;
}

/** The rows `sql` answers from the SQLite file `database`, opened read-only. */
export function storedRows(database, sql) {
  const out = execFileSync('sqlite3', ['-readonly', '-json', database, sql], { encoding: 'utf8' });
  return out.trim() === '' ? [] : JSON.parse(out);
}

/** `text` as an SQL string literal. */
export const sqlText = (text) => `'${String(text).replaceAll("'", "''")}'`;

/** Waits until `sql` answers a row from the SQLite file `database`, and answers the rows. */
export function waitForRows(what, database, sql, timeoutMs) {
  return waitFor(what, () => {
    try {
      const rows = storedRows(database, sql);
      return rows.length > 0 ? rows : null;
    } catch {
      return null;  // not made yet, or busy with a write
    }
  }, timeoutMs);
}

/**
 * What the web view's localStorage file under `home` holds for `key` (null when nothing yet): what
 * a kill -9 of the app leaves of it. The file keeps each value as UTF-16.
 */
export function storedLocalStorageItem(home, key) {
  const file = readdirSync(home, { recursive: true, encoding: 'utf8' }).find((name) => /(^|\/)localstorage\/[^/]+\.localstorage$/.test(name));
  if (!file) return null;
  try {
    const [row] = storedRows(path.join(home, file), `SELECT hex(value) AS value FROM ItemTable WHERE key = ${sqlText(key)}`);
    return row ? Buffer.from(row.value, 'hex').toString('utf16le') : null;
  } catch {
    return null;  // not made yet, or busy with a write
  }
}

/** A 32-bit little-endian field list as bytes: [bytes, value] pairs. */
function fields(...pairs) {
  const buffer = Buffer.alloc(pairs.reduce((sum, [bytes]) => sum + bytes, 0));
  let at = 0;
  for (const [bytes, value] of pairs) {
    buffer.writeUIntLE(value, at, bytes);
    at += bytes;
  }
  return buffer;
}

/**
 * Writes a zip of deflated entries to `file`, each entry's text made by repeating `chunk`
 * `times` times (streamed: an entry of gigabytes never sits in memory).
 */
export async function writeZip(file, entries) {
  const fd = openSync(file, 'w');
  let offset = 0;
  const write = (bytes) => {
    writeSync(fd, bytes);
    offset += bytes.length;
  };
  const central = [];
  try {
    for (const { name, chunk, times = 1 } of entries) {
      const nameBytes = Buffer.from(name);
      const deflater = zlib.createDeflateRaw();
      const compressed = [];
      deflater.on('data', (data) => compressed.push(data));
      const done = new Promise((resolve, reject) => deflater.on('end', resolve).on('error', reject));
      let crc = 0;
      for (let n = 0; n < times; n += 1) {
        crc = zlib.crc32(chunk, crc);
        if (!deflater.write(chunk)) await new Promise((resolve) => deflater.once('drain', resolve));
      }
      deflater.end();
      await done;
      const data = Buffer.concat(compressed);
      const size = chunk.length * times;
      const sizes = [[2, 8], [2, 0], [2, 0x21], [4, crc], [4, data.length], [4, size], [2, nameBytes.length], [2, 0]];
      central.push(Buffer.concat([fields([4, 0x02014b50], [2, 20], [2, 20], [2, 0], ...sizes, [2, 0], [2, 0], [2, 0], [4, 0], [4, offset]), nameBytes]));
      write(Buffer.concat([fields([4, 0x04034b50], [2, 20], [2, 0], ...sizes), nameBytes]));
      write(data);
    }
    const directory = Buffer.concat(central);
    const start = offset;
    write(directory);
    write(fields([4, 0x06054b50], [2, 0], [2, 0], [2, central.length], [2, central.length], [4, directory.length], [4, start], [2, 0]));
  } finally {
    closeSync(fd);
  }
}
