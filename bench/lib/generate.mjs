// The benchmark library: long novels written straight into tamsel.db files
// (the schema comes from a database the app itself created and migrated),
// plus a large GB18030 text file for imports. Built once and cached, keyed
// by this generator and the migrations.
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chapterParagraphs, chapterTitle, paragraph, randomSource, volumeTitle } from './prose.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '..', '..');

export const TXT_LIMIT_BYTES = 20 * 1024 * 1024;

// Every dataset is one database holding one novel (the open one).
export const DATASETS = {
  // The reference long novel: 2,000 chapters in 8 volumes, about 5 million characters;
  // the open chapter (the last) has exactly 10,000 characters, for the autosave figure.
  big: { seed: 11, name: '长夜行', chapters: 2000, volumes: 8, totalChars: 5_000_000, lastChapterChars: 10_000 },
  // The same length spread over 3,000 chapters in 12 volumes, for structure edits.
  huge: { seed: 23, name: '万里山河', chapters: 3000, volumes: 12, totalChars: 5_000_000 },
  // A novel of 1 million characters in 400 chapters and 4 volumes, for exports.
  million: { seed: 53, name: '百万字', chapters: 400, volumes: 4, totalChars: 1_000_000 },
  // A short novel whose open chapter holds 100,000 characters, for typing; its last chapter is as
  // long as the import lets a chapter be (180,000 characters), typed into as well.
  long: { seed: 37, name: '一章十万字', chapters: 4, volumes: 0, totalChars: 284_000, openChapter: 1, chapterChars: [2_000, 100_000, 2_000, 180_000] },
};

const BASE_TIME = Date.UTC(2024, 0, 1, 8, 0, 0);
const iso = (ms) => new Date(ms).toISOString();
const sqlText = (value) => (value === null ? 'NULL' : `'${String(value).replaceAll("'", "''")}'`);
const escapeHtml = (text) => text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
const recordId = (prefix, ms, r) => `${prefix}-${ms}-${Math.floor(r.next() * 36 ** 6).toString(36).padStart(6, '0')}`;

function chapterLengths(spec, r) {
  if (spec.chapterChars) return spec.chapterChars;
  const fixedLast = spec.lastChapterChars ?? 0;
  const count = spec.chapters - (fixedLast ? 1 : 0);
  const mean = (spec.totalChars - fixedLast) / count;
  const lengths = Array.from({ length: count }, () => Math.round(mean * (0.7 + 0.6 * r.next())));
  if (fixedLast) lengths.push(fixedLast);
  return lengths;
}

/** The SQL that replaces the app's default library with the dataset, and what the figures need to know about it. */
export function datasetSql(key) {
  const spec = DATASETS[key];
  const r = randomSource(spec.seed);
  const novelTime = BASE_TIME;
  const novelId = recordId('novel', novelTime, r);
  const lines = ['BEGIN;', 'DELETE FROM chapters;', 'DELETE FROM volumes;', 'DELETE FROM novels;',
    "DELETE FROM settings WHERE key LIKE 'currentChapterId%';"];
  lines.push(`INSERT INTO novels (id, name, folder_name, created_at, updated_at, project_type) VALUES (${sqlText(novelId)}, ${sqlText(spec.name)}, ${sqlText(spec.name)}, ${sqlText(iso(novelTime))}, ${sqlText(iso(novelTime))}, 'novel');`);

  const volumes = Array.from({ length: spec.volumes }, (_, index) => {
    const ms = novelTime + 1000 + index;
    return { id: recordId('volume', ms, r), title: volumeTitle(index), position: index, ms };
  });
  for (const volume of volumes) {
    lines.push(`INSERT INTO volumes (id, novel_id, title, position, created_at, updated_at) VALUES (${sqlText(volume.id)}, ${sqlText(novelId)}, ${sqlText(volume.title)}, ${volume.position}, ${sqlText(iso(volume.ms))}, ${sqlText(iso(volume.ms))});`);
  }

  const lengths = chapterLengths(spec, r);
  const perVolume = spec.volumes ? Math.ceil(lengths.length / spec.volumes) : Infinity;
  const chapters = [];
  let totalChars = 0;
  lengths.forEach((length, position) => {
    // A day of writing between chapters, so the times look like a real history.
    const ms = novelTime + 86_400_000 * 0.4 * position + 60_000;
    const paragraphs = chapterParagraphs(r, length, { exact: true });
    const content = paragraphs.map((text) => `<p>${escapeHtml(text)}</p>`).join('');
    const volume = spec.volumes ? volumes[Math.floor(position / perVolume)] : null;
    const chapter = { id: recordId('chapter', ms, r), title: chapterTitle(r, position + 1), position, chars: length,
      volumeId: volume?.id ?? null, firstParagraph: paragraphs[0] };
    chapters.push(chapter);
    totalChars += length;
    lines.push(`INSERT INTO chapters (id, novel_id, title, content, summary, position, created_at, updated_at, volume_id) VALUES (${sqlText(chapter.id)}, ${sqlText(novelId)}, ${sqlText(chapter.title)}, ${sqlText(content)}, '', ${position}, ${sqlText(iso(ms))}, ${sqlText(iso(ms + 3_600_000))}, ${sqlText(chapter.volumeId)});`);
  });

  const open = chapters[spec.openChapter ?? chapters.length - 1];
  lines.push(`INSERT OR REPLACE INTO settings (key, value) VALUES ('currentNovelId', ${sqlText(novelId)});`);
  lines.push(`INSERT OR REPLACE INTO settings (key, value) VALUES (${sqlText(`currentChapterId:${novelId}`)}, ${sqlText(open.id)});`);
  lines.push(...sideRecordsSql(r, novelId));
  lines.push('COMMIT;');

  const manifest = { key, novelId, novelName: spec.name, totalChars, chapterCount: chapters.length,
    volumes: volumes.map(({ id, title }) => ({ id, title })), openChapterId: open.id, chapters };
  return { sql: lines.join('\n'), manifest };
}

// A writer's surroundings: daily records, idea cards and a story workspace.
function sideRecordsSql(r, novelId) {
  const lines = ['DELETE FROM writing_records;', 'DELETE FROM inspiration_cards;', 'DELETE FROM novel_creative_data;'];
  for (let day = 0; day < 90; day += 1) {
    const date = iso(BASE_TIME + 86_400_000 * (300 + day)).slice(0, 10);
    lines.push(`INSERT INTO writing_records (id, date, words, minutes) VALUES (${sqlText(`writing-${date}`)}, ${sqlText(date)}, ${r.int(800, 9000)}, ${r.int(20, 240)});`);
  }
  for (let i = 0; i < 12; i += 1) {
    const ms = BASE_TIME + 86_400_000 * (200 + i * 7);
    lines.push(`INSERT INTO inspiration_cards (id, title, content, created_at, updated_at) VALUES (${sqlText(recordId('inspiration', ms, r))}, ${sqlText(`灵感${i + 1}`)}, ${sqlText(paragraph(r, 120))}, ${sqlText(iso(ms))}, ${sqlText(iso(ms))});`);
  }
  const characters = ['林远', '苏晚晴', '顾长风', '沈青禾', '陆明川'].map((name, position) => ({
    id: `character-${BASE_TIME + position}-bench${position}`, name, role: position === 0 ? '主角' : '配角', age: String(18 + position * 3),
    identity: '', appearance: paragraph(r, 40), clothingStyle: '', traits: paragraph(r, 30), motivation: paragraph(r, 30),
    relationships: '', notes: '', customFields: [], position,
  }));
  const plotCards = Array.from({ length: 20 }, (_, position) => ({
    id: `plot-${BASE_TIME + position}-bench${position}`, title: `伏笔${position + 1}`, detail: paragraph(r, 60), chapterId: null,
    completed: position < 8, position,
  }));
  const outlineText = Array.from({ length: 40 }, () => paragraph(r, 80)).join('\n');
  lines.push(`INSERT INTO novel_creative_data (novel_id, outline, characters, plot_cards, updated_at, outline_text, mind_map_nodes) VALUES (${sqlText(novelId)}, '[]', ${sqlText(JSON.stringify(characters))}, ${sqlText(JSON.stringify(plotCards))}, ${sqlText(iso(BASE_TIME + 86_400_000 * 390))}, ${sqlText(outlineText)}, '[]');`);
  return lines;
}

// GB18030 needs two bytes for every character of the prose and one for ASCII.
const gb18030Bytes = (text) => {
  let bytes = 0;
  for (const ch of text) bytes += ch.codePointAt(0) < 0x80 ? 1 : ch.codePointAt(0) > 0xffff ? 4 : 2;
  return bytes;
};

/**
 * A novel as plain text in GB18030 of just under `limit` bytes, chapter headings on their own lines.
 * At most `maxChapters` chapters of `chapterChars` [low, high] characters each: the import accepts up
 * to 1,200 chapters, so the file it imports holds long chapters, and the one it refuses short ones.
 */
export function writeGb18030Novel(file, { limit = TXT_LIMIT_BYTES, maxChapters = Infinity, chapterChars = [1800, 3200], seed = 97 } = {}) {
  const r = randomSource(seed);
  const parts = ['万里山河（导入用）\n\n'];
  let bytes = gb18030Bytes(parts[0]);
  for (let number = 1; number <= maxChapters; number += 1) {
    const body = chapterParagraphs(r, r.int(chapterChars[0], chapterChars[1])).map((text) => `　　${text}\n`).join('');
    const block = `${chapterTitle(r, number)}\n\n${body}\n`;
    const size = gb18030Bytes(block);
    if (bytes + size > limit) break;
    parts.push(block);
    bytes += size;
  }
  const utf8 = `${file}.utf8`;
  writeFileSync(utf8, parts.join(''));
  execFileSync('sh', ['-c', 'iconv -f UTF-8 -t GB18030 "$1" > "$2"', 'sh', utf8, file]);
  rmSync(utf8);
  return { bytes: statSync(file).size, chapters: parts.length - 1 };
}

/** The two 20 MiB import files: one the import accepts (1,200 chapters at most), one over its chapter limit. */
export const IMPORT_FILES = {
  accepted: { name: 'novel-gb18030.txt', options: { maxChapters: 1200, chapterChars: [7600, 9200] } },
  overLimit: { name: 'novel-gb18030-over-limit.txt', options: {} },
};

export function libraryKey() {
  const hash = createHash('sha256');
  const migrations = path.join(repoRoot, 'src', 'lib', 'migrations');
  const scripts = readdirSync(migrations).filter((name) => name.endsWith('.sql')).sort();
  for (const file of [path.join(here, 'generate.mjs'), path.join(here, 'prose.mjs'), ...scripts.map((name) => path.join(migrations, name))])
    hash.update(readFileSync(file));
  return hash.digest('hex').slice(0, 16);
}

/**
 * The cached library folder: <key>.db and <key>.json per dataset, and the import files.
 * `makeTemplate(file)` writes a freshly migrated, empty tamsel.db to `file` (the app does that).
 * @param {string} cacheRoot
 * @param {(file: string) => unknown} makeTemplate
 * @param {(line: string) => void} [log]
 */
export async function ensureLibrary(cacheRoot, makeTemplate, log = () => {}) {
  const folder = path.join(cacheRoot, libraryKey());
  if (existsSync(path.join(folder, 'complete'))) return folder;
  rmSync(folder, { recursive: true, force: true });
  const building = `${folder}.building`;
  rmSync(building, { recursive: true, force: true });
  mkdirSync(building, { recursive: true });
  const template = path.join(building, 'template.db');
  await makeTemplate(template);
  for (const key of Object.keys(DATASETS)) {
    const started = Date.now();
    const { sql, manifest } = datasetSql(key);
    const db = path.join(building, `${key}.db`);
    copyFileSync(template, db);
    execFileSync('sqlite3', ['-bail', db], { input: sql, maxBuffer: 1 << 26 });
    execFileSync('sqlite3', [db, 'VACUUM;']);
    writeFileSync(path.join(building, `${key}.json`), JSON.stringify(manifest));
    log(`generated ${key}: ${manifest.chapterCount} chapters, ${manifest.totalChars} characters in ${Date.now() - started} ms`);
  }
  for (const { name, options } of Object.values(IMPORT_FILES)) {
    const { bytes, chapters } = writeGb18030Novel(path.join(building, name), options);
    log(`generated ${name}: ${bytes} bytes, ${chapters} chapters`);
  }
  writeFileSync(path.join(building, 'complete'), '');
  renameSync(building, folder);
  return folder;
}

export function readManifest(folder, key) {
  return JSON.parse(readFileSync(path.join(folder, `${key}.json`), 'utf8'));
}
