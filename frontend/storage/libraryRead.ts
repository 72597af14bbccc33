// The rows the SQLite repository's `load` answers, read over a library database. Kept apart from
// the repository so that the page's first script (shell/earlyLibraryScript.ts) can run the very
// same read before the main script has loaded.
import { normalizeInspirationCards, normalizeNovel } from '../model/normalize';
import type { InspirationCard, Volume, WritingRecord } from '../model/records';
import type { LibraryDatabase, SqlStatements } from './libraryDatabase';
import type { MirroredLibrary, NovelRow } from './markdownMirror';
import { readNovelChapterRows } from './novelChapterRows';
import type { LibraryState, NovelPayload } from './repository';
import { novelSettingKey, SQL } from './sqlStatements';
import {
  decodeCreativeDataRow,
  decodeLegacyCharacterRow,
  decodeLibrarySettings,
  storedRevision,
  type CreativeDataRow,
  type LegacyCharacterRow,
  type SettingRow,
} from './sqliteRows';
import { decodeChapterRow } from './storedText';

export const LIBRARY_DATABASE = 'sqlite:tamsel.db';

/** What `load` answers, with what the mirror catch-up after it needs. */
export interface LoadedLibrary {
  state: LibraryState;
  mirrored: MirroredLibrary;
}

function emptyPayload(): NovelPayload {
  return { chapters: [], volumes: [], structureRevision: 0, creativeData: null, currentChapterId: null };
}

export async function readRevision(statements: SqlStatements, novelId: string): Promise<number> {
  const [row] = await statements.select<{ value: unknown }>(SQL.setting, [novelSettingKey.structureRevision(novelId)]);
  return storedRevision(row?.value);
}

export async function readNovelPayload(database: LibraryDatabase, novelId: string): Promise<NovelPayload> {
  // The four reads at once, in the chapters' turn: the small ones go out with the chapters'
  // count, instead of waiting for the last part before they are sent.
  const [chapterRows, volumes, revision, creativeRows, openRows] = await database.exclusive((statements) =>
    Promise.all([
      readNovelChapterRows(statements, novelId),
      statements.select<Volume>(SQL.volumesOfNovel, [novelId]),
      readRevision(statements, novelId),
      statements.select<CreativeDataRow>(SQL.creativeDataOfNovel, [novelId]),
      statements.select<{ value: unknown }>(SQL.setting, [novelSettingKey.currentChapterId(novelId)]),
    ]),
  );
  const chapters = chapterRows.map(decodeChapterRow);
  const remembered = openRows[0]?.value;
  const open = chapters.find((chapter) => chapter.id === remembered) ?? chapters[0];
  const creativeRow = creativeRows[0];
  return {
    chapters,
    volumes,
    structureRevision: revision,
    creativeData: creativeRow ? decodeCreativeDataRow(creativeRow, novelId) : null,
    currentChapterId: open?.id ?? null,
  };
}

/** Every row `load` answers: the library, and the open novel's chapters, volumes and data. */
export async function readLibrary(database: LibraryDatabase): Promise<LoadedLibrary> {
  // Sent together: each would otherwise wait for the answer to the one before.
  const [novelRows, characterRows, writingRecords, cardRows, settingRows] = await Promise.all([
    database.select<NovelRow>(SQL.allNovels),
    database.select<LegacyCharacterRow>(SQL.legacyCharacters),
    database.select<WritingRecord>(SQL.writingRecords),
    database.select<InspirationCard>(SQL.inspirationCards),
    database.select<SettingRow>(SQL.allSettings),
  ]);
  const novels = novelRows.map(normalizeNovel);
  const characters = characterRows.map(decodeLegacyCharacterRow);
  const inspirationCards = normalizeInspirationCards(cardRows);
  const settings = decodeLibrarySettings(settingRows, novels.map((novel) => novel.id));
  const openNovelId = settings.currentNovelId;
  const payload = openNovelId === null ? emptyPayload() : await readNovelPayload(database, openNovelId);
  const state: LibraryState = {
    novels,
    inspirationCards,
    chapters: payload.chapters,
    volumes: payload.volumes,
    structureRevisions: openNovelId === null ? {} : { [openNovelId]: payload.structureRevision },
    creativeData: payload.creativeData ? [payload.creativeData] : [],
    characters,
    currentNovelId: openNovelId,
    currentChapterId: payload.currentChapterId,
    currentChapterIds:
      openNovelId !== null && payload.currentChapterId !== null ? { [openNovelId]: payload.currentChapterId } : {},
    writingRecords,
    dailyWordGoal: settings.dailyWordGoal,
    monthlyWordGoal: settings.monthlyWordGoal,
    aiModelMode: settings.aiModelMode,
    aiConfiguration: settings.aiConfiguration,
    proofreadingTermsByNovel: settings.proofreadingTermsByNovel,
    paragraphIndentByNovel: settings.paragraphIndentByNovel,
    bookshelfPreferences: settings.bookshelfPreferences,
  };
  const openNovel = novels.find((novel) => novel.id === openNovelId) ?? null;
  return { state, mirrored: { novels, openNovel, chapters: payload.chapters } };
}
