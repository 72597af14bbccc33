// Looking through what the app left on disk.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';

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
