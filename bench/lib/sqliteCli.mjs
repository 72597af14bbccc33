// The reference for opening a novel: the rows the repository's `load` reads,
// read by the sqlite3 command-line tool as JSON (the form the bridge carries).
import { spawnSync } from 'node:child_process';

const quote = (text) => `'${text.replaceAll("'", "''")}'`;

export function loadReads(novelId) {
  const id = quote(novelId);
  const chapters = 'SELECT id, novel_id as novelId, title, content, summary, outline, event_cards as eventCards, '
    + 'analysis_signature as analysisSignature, analysis_updated_at as analysisUpdatedAt, review, reviewed_at as reviewedAt, '
    + 'ai_history as aiHistory, volume_id as volumeId, position, created_at as createdAt, updated_at as updatedAt '
    + `FROM chapters WHERE novel_id = ${id} ORDER BY position ASC;`;
  return [
    'SELECT id, name, folder_name as folderName, cover_image as coverImage, project_type as projectType, created_at as createdAt, updated_at as updatedAt FROM novels ORDER BY created_at ASC;',
    'SELECT name, traits, relationships FROM characters ORDER BY rowid ASC;',
    'SELECT id, date, words, minutes FROM writing_records ORDER BY date ASC;',
    'SELECT id, title, content, created_at as createdAt, updated_at as updatedAt FROM inspiration_cards ORDER BY updated_at DESC;',
    'SELECT key, value FROM settings;',
    chapters,
    `SELECT id, novel_id as novelId, title, position, created_at as createdAt, updated_at as updatedAt FROM volumes WHERE novel_id = ${id} ORDER BY position ASC;`,
    `SELECT value FROM settings WHERE key = ${quote(`structureRevision:${novelId}`)} LIMIT 1;`,
    `SELECT outline_text as outlineText, outline, mind_map_nodes as mindMapNodes, characters, plot_cards as plotCards, updated_at as updatedAt FROM novel_creative_data WHERE novel_id = ${id} LIMIT 1;`,
    // `load` reads the open novel's chapters a second time for the Markdown mirror.
    chapters,
  ].join('\n');
}

/** Milliseconds for one sqlite3 process to read and print those rows (the output is thrown away). */
export function timeCliReads(database, novelId) {
  const started = performance.now();
  const result = spawnSync('sqlite3', ['-readonly', '-json', database], {
    input: loadReads(novelId), stdio: ['pipe', 'ignore', 'pipe'],
  });
  const ms = performance.now() - started;
  if (result.status !== 0) throw new Error(`sqlite3 failed: ${String(result.stderr).trim()}`);
  return ms;
}
