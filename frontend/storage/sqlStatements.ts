// Every statement of the SQLite repository. Values are always bound ($1…$n, the n-th value to
// $n); only fixed keys and column names are written into the text.

const NOVEL_COLUMNS =
  'SELECT id, name, folder_name as folderName, cover_image as coverImage, project_type as projectType, ' +
  'created_at as createdAt, updated_at as updatedAt FROM novels';

// Chapters sharing a position come in the order they were stored (rowid), whatever plan the engine
// picks, so the parts of a long novel's read (LIMIT/OFFSET) never overlap or skip a row.
const CHAPTERS_OF_NOVEL =
  'SELECT id, novel_id as novelId, title, content, summary, outline, event_cards as eventCards, ' +
  'analysis_signature as analysisSignature, analysis_updated_at as analysisUpdatedAt, review, ' +
  'reviewed_at as reviewedAt, ai_history as aiHistory, volume_id as volumeId, position, ' +
  'created_at as createdAt, updated_at as updatedAt FROM chapters WHERE novel_id = $1 ORDER BY position ASC, rowid ASC';

const CHAPTER_COLUMNS =
  'id, novel_id, title, content, summary, outline, event_cards, analysis_signature, analysis_updated_at, review, ' +
  'reviewed_at, ai_history, volume_id, position, created_at, updated_at';

const CHAPTER_UPSERT =
  `INSERT INTO chapters (${CHAPTER_COLUMNS}) ` +
  'VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, ' +
  'COALESCE($14, (SELECT MAX(position) + 1 FROM chapters WHERE novel_id = $2), 0), $15, $16) ' +
  'ON CONFLICT(id) DO UPDATE SET novel_id = $2, title = $3, content = $4, summary = $5, outline = $6, ' +
  'event_cards = $7, analysis_signature = $8, analysis_updated_at = $9, review = $10, reviewed_at = $11, ' +
  'ai_history = $12, updated_at = $16 RETURNING position';

export const SQL = {
  allNovels: `${NOVEL_COLUMNS} ORDER BY created_at ASC`,
  novelById: `${NOVEL_COLUMNS} WHERE id = $1 LIMIT 1`,
  storedFolderName: 'SELECT folder_name as folderName FROM novels WHERE id = $1 LIMIT 1',
  upsertNovel:
    'INSERT INTO novels (id, name, folder_name, cover_image, project_type, created_at, updated_at) ' +
    'VALUES ($1, $2, $3, $4, $5, $6, $7) ' +
    'ON CONFLICT(id) DO UPDATE SET name = $2, folder_name = $3, cover_image = $4, project_type = $5, updated_at = $7',
  renameNovel: 'UPDATE novels SET name = $2, folder_name = $3, cover_image = $4, updated_at = $5 WHERE id = $1',

  chaptersOfNovel: CHAPTERS_OF_NOVEL,
  chapterIdsOfNovel: 'SELECT id FROM chapters WHERE novel_id = $1',
  chapterCountOfNovel: 'SELECT count(*) AS count FROM chapters WHERE novel_id = $1',
  // chaptersOfNovel from row $3 on, at most $2 rows (-1: all the rest).
  chaptersOfNovelPart: `${CHAPTERS_OF_NOVEL} LIMIT $2 OFFSET $3`,
  // Ordered as chaptersOfNovel is: what the mirror syncs after a structure save, then the text of
  // the chapters whose files change ($1: a JSON list of ids).
  chapterPlacesOfNovel: 'SELECT id, title, position FROM chapters WHERE novel_id = $1 ORDER BY position ASC',
  chapterContents: 'SELECT id, content FROM chapters WHERE id IN (SELECT value FROM json_each($1))',
  chapterSummaries: 'SELECT id, novel_id as novelId, title, content, updated_at as updatedAt FROM chapters',
  chapterSummariesOfOtherNovels:
    'SELECT id, novel_id as novelId, title, content, updated_at as updatedAt FROM chapters WHERE novel_id <> $1',
  // A stored chapter keeps its place and volume; a new one takes the place it carries ($14), else
  // the one after the novel's last. Answers the place the row has, for its mirror file.
  upsertChapter: CHAPTER_UPSERT,
  // The same, also answering what its file needs of the chapter's novel (nulls without a novel row).
  upsertChapterWithNovel:
    CHAPTER_UPSERT +
    ', (SELECT folder_name FROM novels WHERE id = $2) AS folderName, (SELECT name FROM novels WHERE id = $2) AS novelName',
  chapterFilePlace:
    'SELECT chapters.novel_id as novelId, chapters.position as position, novels.folder_name as folderName FROM chapters ' +
    'JOIN novels ON novels.id = chapters.novel_id WHERE chapters.id = $1 LIMIT 1',
  deleteChapter: 'DELETE FROM chapters WHERE id = $1',
  // Every chapter's place in one statement ($1: a JSON list of [id, volume id, position]); a row
  // already there is left as it is. The unary plus keeps the novel's index out of the plan, so
  // each listed chapter is found by its id instead of the list being read once per chapter.
  moveChapters:
    'UPDATE chapters SET volume_id = moved.volumeId, position = moved.position FROM (SELECT ' +
    "json_extract(value, '$[0]') AS id, json_extract(value, '$[1]') AS volumeId, json_extract(value, '$[2]') AS position " +
    'FROM json_each($1)) AS moved WHERE chapters.id = moved.id AND +chapters.novel_id = $2 ' +
    'AND (chapters.volume_id IS NOT moved.volumeId OR chapters.position IS NOT moved.position)',

  volumesOfNovel:
    'SELECT id, novel_id as novelId, title, position, created_at as createdAt, updated_at as updatedAt ' +
    'FROM volumes WHERE novel_id = $1 ORDER BY position ASC',
  insertVolume:
    'INSERT INTO volumes (id, novel_id, title, position, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6)',

  creativeDataOfNovel:
    'SELECT outline_text as outlineText, outline, mind_map_nodes as mindMapNodes, characters, ' +
    'plot_cards as plotCards, updated_at as updatedAt FROM novel_creative_data WHERE novel_id = $1 LIMIT 1',
  creativeDataTimes: 'SELECT novel_id as novelId, updated_at as updatedAt FROM novel_creative_data',
  upsertCreativeData:
    'INSERT INTO novel_creative_data (novel_id, outline_text, outline, mind_map_nodes, characters, plot_cards, updated_at) ' +
    'VALUES ($1, $2, $3, $4, $5, $6, $7) ' +
    'ON CONFLICT(novel_id) DO UPDATE SET outline_text = $2, outline = $3, mind_map_nodes = $4, characters = $5, ' +
    'plot_cards = $6, updated_at = $7',

  inspirationCards:
    'SELECT id, title, content, created_at as createdAt, updated_at as updatedAt FROM inspiration_cards ' +
    'ORDER BY updated_at DESC',
  upsertInspirationCard:
    'INSERT INTO inspiration_cards (id, title, content, created_at, updated_at) VALUES ($1, $2, $3, $4, $5) ' +
    'ON CONFLICT(id) DO UPDATE SET title = $2, content = $3, updated_at = $5',
  deleteInspirationCard: 'DELETE FROM inspiration_cards WHERE id = $1',

  writingRecords: 'SELECT id, date, words, minutes FROM writing_records ORDER BY date ASC',
  upsertWritingRecord:
    'INSERT INTO writing_records (id, date, words, minutes) VALUES ($1, $2, $3, $4) ' +
    'ON CONFLICT(id) DO UPDATE SET words = $3, minutes = $4',

  legacyCharacters: 'SELECT name, traits, relationships FROM characters ORDER BY rowid ASC',
  deleteLegacyCharacters: 'DELETE FROM characters',
  insertLegacyCharacter: 'INSERT INTO characters (name, traits, relationships) VALUES ($1, $2, $3)',

  allSettings: 'SELECT key, value FROM settings',
  setting: 'SELECT value FROM settings WHERE key = $1 LIMIT 1',
  upsertKeyedSetting: 'INSERT INTO settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2',
  deleteSetting: 'DELETE FROM settings WHERE key = $1',
  forgetOpenNovel: "DELETE FROM settings WHERE key = 'currentNovelId' AND value = $1",

  deleteNovelChapters: 'DELETE FROM chapters WHERE novel_id = $1',
  deleteNovelVolumes: 'DELETE FROM volumes WHERE novel_id = $1',
  deleteNovelCreativeData: 'DELETE FROM novel_creative_data WHERE novel_id = $1',
  deleteNovel: 'DELETE FROM novels WHERE id = $1',

  checkpoint: 'PRAGMA wal_checkpoint(TRUNCATE)',
} as const;

const CHAPTER_COLUMN_COUNT = 16;
export const INSERT_CHAPTERS_START = `INSERT INTO chapters (${CHAPTER_COLUMNS}) VALUES `;

/**
 * New chapters in one statement, `rows` of them, each taking sixteen values in CHAPTER_COLUMNS
 * order ($1…$16 the first, $17…$32 the second …): a new work's chapters go to the host in a few
 * trips instead of one each.
 */
export function insertChapters(rows: number): string {
  const row = (index: number) => {
    const first = index * CHAPTER_COLUMN_COUNT;
    return `(${Array.from({ length: CHAPTER_COLUMN_COUNT }, (_, column) => `$${first + column + 1}`).join(', ')})`;
  };
  return INSERT_CHAPTERS_START + Array.from({ length: rows }, (_, index) => row(index)).join(', ');
}

/** Settings whose key is fixed; the key is part of the statement, the value is $1. */
export type FixedSettingKey =
  | 'currentNovelId'
  | 'dailyWordGoal'
  | 'monthlyWordGoal'
  | 'aiModelMode'
  | 'aiConfiguration'
  | 'bookshelfPreferences';

const fixedSettingKeys: ReadonlySet<string> = new Set<FixedSettingKey>([
  'currentNovelId',
  'dailyWordGoal',
  'monthlyWordGoal',
  'aiModelMode',
  'aiConfiguration',
  'bookshelfPreferences',
]);

export function upsertFixedSetting(key: FixedSettingKey): string {
  // Only the six known keys ever reach the statement text.
  if (!fixedSettingKeys.has(key)) throw new Error(`unknown setting key: ${String(key)}`);
  return `INSERT INTO settings (key, value) VALUES ('${key}', $1) ON CONFLICT(key) DO UPDATE SET value = $1`;
}

/** Keys of the per-novel settings: a fixed prefix and the novel id. */
export const novelSettingKey = {
  currentChapterId: (novelId: string) => `currentChapterId:${novelId}`,
  structureRevision: (novelId: string) => `structureRevision:${novelId}`,
  proofreadingTerms: (novelId: string) => `proofreadingTerms:${novelId}`,
  paragraphIndent: (novelId: string) => `paragraphIndent:${novelId}`,
} as const;

export const PROOFREADING_TERMS_PREFIX = 'proofreadingTerms:';
export const PARAGRAPH_INDENT_PREFIX = 'paragraphIndent:';
