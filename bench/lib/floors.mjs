// The floors of saving and renumbering, measured on this machine in the same run: what the
// operating system and the sqlite3 tool need for the same work with nothing of the app around it.
import { execFileSync, spawnSync } from 'node:child_process';
import { closeSync, copyFileSync, fsyncSync, mkdtempSync, openSync, readdirSync, renameSync, writeSync } from 'node:fs';
import path from 'node:path';

const quote = (text) => (text === null ? 'NULL' : typeof text === 'number' ? String(text) : `'${String(text).replaceAll("'", "''")}'`);

const CHAPTER_COLUMNS = ['id', 'novel_id', 'title', 'content', 'summary', 'outline', 'event_cards', 'analysis_signature',
  'analysis_updated_at', 'review', 'reviewed_at', 'ai_history', 'volume_id', 'position', 'created_at', 'updated_at'];
const UPDATED = CHAPTER_COLUMNS.filter((column) => !['id', 'volume_id', 'position', 'created_at'].includes(column));

/** The chapter row as the autosave writes it: the app's upsert with every value written out. */
function upsertStatement(row, marker) {
  const values = CHAPTER_COLUMNS.map((column) => quote(column === 'content' ? `${row.content}${marker}` : row[column]));
  return `INSERT INTO chapters (${CHAPTER_COLUMNS.join(', ')}) VALUES (${values.join(', ')}) `
    + `ON CONFLICT(id) DO UPDATE SET ${UPDATED.map((column) => `${column} = excluded.${column}`).join(', ')};`;
}

/** The chapter's row as `database` holds it. */
export function storedChapter(database, chapterId) {
  const [row] = JSON.parse(execFileSync('sqlite3', ['-readonly', '-json', database, `SELECT * FROM chapters WHERE id = ${quote(chapterId)}`],
    { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 }) || '[]');
  if (!row) throw new Error('no such chapter in tamsel.db');
  return row;
}

/**
 * `runs` autosaves of one chapter without the app: the row upserted by one sqlite3 process in WAL
 * mode with SQLite's default `synchronous` (as the app opens tamsel.db), each upsert its own
 * transaction; then the chapter's Markdown file written to a new file, fsync'd and renamed over
 * the old one. Answers the ms of each run (upsert plus file).
 */
export function autosaveFloor(database, chapterId, scratchDir, runs) {
  const copy = path.join(mkdtempSync(path.join(scratchDir, 'floor-db-')), 'tamsel.db');
  execFileSync('sqlite3', [database, `.backup '${copy}'`]);
  const row = storedChapter(copy, chapterId);
  const statements = Array.from({ length: runs }, (_, i) => upsertStatement(row, `floor${i}`));
  const script = ['PRAGMA journal_mode=WAL;', '.timer on', ...statements].join('\n');
  const result = spawnSync('sqlite3', [copy], { input: script, encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
  if (result.status !== 0) throw new Error(`sqlite3 failed: ${String(result.stderr).trim()}`);
  const sqlMs = [...result.stdout.matchAll(/Run Time: real ([\d.]+)/g)].map((match) => Number(match[1]) * 1000);
  if (sqlMs.length !== runs) throw new Error(`sqlite3 timed ${sqlMs.length} upserts, not ${runs}`);

  const folder = mkdtempSync(path.join(scratchDir, 'floor-files-'));
  const target = path.join(folder, '2000-chapter.md');
  return sqlMs.map((sql, i) => {
    const text = Buffer.from(`# ${row.title}\n\n${row.content}floor${i}\n`);
    const started = performance.now();
    const temp = path.join(folder, `.2000-writing.${i}.tmp`);
    const fd = openSync(temp, 'wx');
    writeSync(fd, text);
    fsyncSync(fd);
    closeSync(fd);
    renameSync(temp, target);
    return sql + (performance.now() - started);
  });
}

/**
 * The renames a renumbering needs, one rename(2) each in a loop (Node's renameSync is that call)
 * on copies of the same files: `pairs` [[old name, new name], …]. Answers the ms of each run.
 */
export function renameFloor(chapterFolder, pairs, scratchDir, runs) {
  const folder = mkdtempSync(path.join(scratchDir, 'floor-renames-'));
  for (const [from] of pairs) copyFileSync(path.join(chapterFolder, from), path.join(folder, from));
  const times = [];
  for (let i = 0; i < runs; i += 1) {
    const forward = i % 2 === 0;
    const started = performance.now();
    for (const [from, to] of pairs) renameSync(path.join(folder, forward ? from : to), path.join(folder, forward ? to : from));
    times.push(performance.now() - started);
  }
  return times;
}

const numberPrefix = (position) => `${String(position + 1).padStart(3, '0')}-`;

/**
 * The renames that moving the chapter at `position` one place up makes in `chapterFolder`: its
 * file and the file of the chapter before it swap their numbers.
 */
export function swapPairs(chapterFolder, position) {
  const names = readdirSync(chapterFolder);
  const [upper, lower] = [numberPrefix(position), numberPrefix(position - 1)];
  const moved = names.find((name) => name.startsWith(upper) && name.endsWith('.md'));
  const other = names.find((name) => name.startsWith(lower) && name.endsWith('.md'));
  if (!moved || !other) throw new Error('the chapter files of the move are missing');
  return [[moved, lower + moved.slice(upper.length)], [other, upper + other.slice(lower.length)]];
}
