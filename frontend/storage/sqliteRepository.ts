// The library of local mode: the SQLite database tamsel.db, mirrored to disk as a folder of
// Markdown chapter files per novel. All of the front end's SQL is in this module and its
// statement list (sqlStatements.ts); how the mirror follows the rows is in markdownMirror.ts.
// The whole save path: docs/save-path.md.
import { Database } from '../host/sql';
import { normalizeAiModelMode } from '../model/aiConfiguration';
import { nowIso } from '../model/ids';
import { normalizeNovel } from '../model/normalize';
import type { Novel, Volume } from '../model/records';
import { buildLibrarySummaries, type SummaryChapter } from '../model/summaries';
import { afterDeskShown } from './deskShown';
import { archiveNovelFolder, ensureNovelFolder, renameNovelFolder } from './diskMirror';
import { takeEarlyLibraryRead } from './earlyLibraryRead';
import { asError, executeEach, LibraryDatabase, type SqlValue } from './libraryDatabase';
import { LIBRARY_DATABASE, readLibrary, readNovelPayload, readRevision, type LoadedLibrary } from './libraryRead';
import { MarkdownMirror, required, type ChapterFilePlace, type ChapterFileRow, type NovelRow } from './markdownMirror';
import {
  CHAPTER_SET_CHANGED_MESSAGE,
  FIRST_STRUCTURE_REVISION,
  StructureConflictError,
  type LibraryState,
  type NewNovelContents,
  type NovelRepository,
  type NovelStructureSaved,
  type NovelStructureUpdate,
} from './repository';
import { sendInOrder } from '../model/async';
import { inBatches, SMALL_BATCH } from './bridgeBatches';
import { insertChapters, novelSettingKey, SQL, upsertFixedSetting } from './sqlStatements';
import { aiConfigurationText, bookshelfPreferencesText, chapterValues, creativeDataValues } from './sqliteRows';

;

/** How many of a new work's chapter statements may wait for their answer at once. */
const IMPORT_BATCHES_UNANSWERED = 4;

/** A whole number for an integer column (the host binds it as such), or null when there is none. */
function wholeNumber(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? Math.trunc(value) : null;
}

function novelValues(novel: Novel): SqlValue[] {
  return [
    novel.id,
    novel.name,
    novel.folderName,
    novel.coverImage ?? null,
    novel.projectType === 'shortStory' ? 'shortStory' : 'novel',
    novel.createdAt,
    novel.updatedAt,
  ];
}

function volumeValues(novelId: string, volume: Volume): SqlValue[] {
  return [volume.id, novelId, volume.title, wholeNumber(volume.position) ?? 0, volume.createdAt, volume.updatedAt];
}

const indentText = (enabled: boolean) => (enabled === true ? 'true' : 'false');

/**
 * `earlyRead`: the library as the page's first script read it before this repository existed.
 * Only the first load answers it, and only while nothing else has gone through the repository
 * (nothing has been written since it was read); a failed one is read again.
 */
function createSqliteRepository(database: LibraryDatabase, earlyRead: Promise<LoadedLibrary> | null = null): NovelRepository {
  const mirror = new MarkdownMirror(database);
  let early = earlyRead;

  async function readForLoad(): Promise<LoadedLibrary> {
    const offered = early;
    early = null;
    if (offered) {
      try {
        return await offered;
      } catch {
        // read below, as if nothing had been offered
      }
    }
    return readLibrary(database);
  }

  /**
   * A new work with everything it brings, in one transaction: a crash or a failure leaves none of
   * it, and the chapters are written in a few statements with one commit. The mirror follows the
   * commit in the background, under its lock: the work is saved once its rows are, and the next
   * load's catch-up writes whatever files a crash left unwritten (the work opens once imported).
   */
  async function saveNovelWithContents(novel: Novel, contents: NewNovelContents): Promise<NovelStructureSaved> {
    const { volumes, chapters, onProgress } = contents;
    let failure: unknown;
    const batches = inBatches(chapters, (chapter) => chapter.content.length, SMALL_BATCH);
    let storedSoFar = 0;
    await database.transaction(async (statements) => {
      await statements.execute(SQL.upsertNovel, novelValues(novel));
      await executeEach(statements, SQL.insertVolume, volumes.map((volume) => volumeValues(novel.id, volume)));
      await sendInOrder(
        batches,
        async (batch) => {
          const values = batch.flatMap((chapter) => chapterValues(chapter, wholeNumber(chapter.position) ?? 0, chapter.volumeId ?? null));
          await statements.execute(insertChapters(batch.length), values);
          storedSoFar += batch.length;
          onProgress?.(storedSoFar, chapters.length);
        },
        (_batch, error) => {
          failure ??= error;
        },
        // A few at a time: the host reads the next ones while it stores one, so neither the page nor
        // the host waits on the other's turn, and its window still gets to draw between them (the
        // dialog's progress among it).
        IMPORT_BATCHES_UNANSWERED,
      );
      if (failure !== undefined) throw asError(failure);
      await statements.execute(SQL.upsertKeyedSetting, [novelSettingKey.structureRevision(novel.id), String(FIRST_STRUCTURE_REVISION)]);
      await statements.execute(SQL.upsertKeyedSetting, [novelSettingKey.paragraphIndent(novel.id), indentText(contents.paragraphIndent)]);
    });
    void mirror.run(() => mirror.novelAdded(novel, chapters));
    return { revision: FIRST_STRUCTURE_REVISION, updatedAt: nowIso() };
  }

  async function setFixed(key: Parameters<typeof upsertFixedSetting>[0], value: string): Promise<void> {
    await database.execute(upsertFixedSetting(key), [value]);
  }

  async function setForNovel(key: string, value: string): Promise<void> {
    await database.execute(SQL.upsertKeyedSetting, [key, value]);
  }

  const repository: NovelRepository = {
    kind: 'sqlite',

    load() {
      // The desk needs only the rows. The mirror catch-up (every novel's folder, then every chapter
      // file of the open novel) is megabytes of host commands on a long novel: it goes on once the
      // desk is up, still under the mirror lock, so later mirror writes land after it.
      return new Promise<LibraryState>((resolve, reject) => {
        void mirror.run(async () => {
          let library: LoadedLibrary;
          try {
            library = await readForLoad();
          } catch (error) {
            reject(error);
            return;
          }
          resolve(library.state);
          await afterDeskShown();
          await mirror.catchUp(library.mirrored);
        });
      });
    },

    loadNovel(novelId) {
      return readNovelPayload(database, novelId);
    },

    saveNovel(novel, contents) {
      if (contents) return saveNovelWithContents(novel, contents);
      return mirror.run(async () => {
        await database.execute(SQL.upsertNovel, novelValues(novel));
        await required(ensureNovelFolder(novel));
      });
    },

    renameNovel(novel) {
      return mirror.run(async () => {
        const [row] = await database.select<{ folderName: string }>(SQL.storedFolderName, [novel.id]);
        const storedFolderName = row?.folderName ?? novel.folderName;
        if (storedFolderName !== novel.folderName) {
          mirror.folderChanging(novel.id);
          await required(renameNovelFolder(storedFolderName, novel));
        }
        await database.execute(SQL.renameNovel, [
          novel.id,
          novel.name,
          novel.folderName,
          novel.coverImage ?? null,
          novel.updatedAt,
        ]);
      });
    },

    deleteNovel(novel) {
      // Held across both steps, so no chapter save can bring the folder back in between.
      return mirror.run(async () => {
        mirror.folderChanging(novel.id);
        await required(archiveNovelFolder(novel.folderName));
        await database.transaction(async (statements) => {
          const id = [novel.id];
          await statements.execute(SQL.deleteNovelChapters, id);
          await statements.execute(SQL.deleteNovelVolumes, id);
          await statements.execute(SQL.deleteNovelCreativeData, id);
          for (const key of [
            novelSettingKey.currentChapterId(novel.id),
            novelSettingKey.structureRevision(novel.id),
            novelSettingKey.proofreadingTerms(novel.id),
            novelSettingKey.paragraphIndent(novel.id),
          ]) {
            await statements.execute(SQL.deleteSetting, [key]);
          }
          await statements.execute(SQL.forgetOpenNovel, id);
          await statements.execute(SQL.deleteNovel, id);
        });
      });
    },

    async loadLibrarySummaries(language, known = {}) {
      // The rows of a work whose totals are known are not read (the open work's text is megabytes).
      const [skipped] = Object.keys(known);
      const [novels, chapters, creativeData] = await Promise.all([
        database.select<NovelRow>(SQL.allNovels),
        skipped === undefined
          ? database.select<SummaryChapter>(SQL.chapterSummaries)
          : database.select<SummaryChapter>(SQL.chapterSummariesOfOtherNovels, [skipped]),
        database.select<{ novelId: string; updatedAt: string }>(SQL.creativeDataTimes),
      ]);
      return buildLibrarySummaries(novels.map(normalizeNovel), chapters, creativeData, language, known);
    },

    async saveBookshelfPreferences(preferences) {
      await setFixed('bookshelfPreferences', bookshelfPreferencesText(preferences));
    },

    async saveInspirationCard(card) {
      await database.execute(SQL.upsertInspirationCard, [card.id, card.title, card.content, card.createdAt, card.updatedAt]);
    },

    async deleteInspirationCard(cardId) {
      await database.execute(SQL.deleteInspirationCard, [cardId]);
    },

    async saveCurrentNovelId(novelId) {
      await setFixed('currentNovelId', novelId);
    },

    async saveChapter(chapter) {
      const values = chapterValues(chapter, wholeNumber(chapter.position), chapter.volumeId ?? null);
      // With the mirror free, the row and its file go to the host together: one trip, and the
      // file is written the moment the row is, from the novel the same statement reads.
      if (mirror.idle) {
        return mirror.chapterSavedWithRow(chapter, (file) =>
          database.selectThen<ChapterFileRow>(SQL.upsertChapterWithNovel, values, file),
        );
      }
      // The novel the chapter file needs goes out first, so it is there when the row's answer comes.
      const novel = mirror.readNovelAhead(chapter.novelId);
      // One statement: the place it answers is the row's, with nothing else written in between.
      const upsert = database.select<{ position: unknown }>(SQL.upsertChapter, values);
      const [row] = await upsert;
      await mirror.chapterSaved(chapter, wholeNumber(row?.position) ?? 0, novel);
    },

    deleteChapter(chapterId) {
      return mirror.run(async () => {
        const place = await database.exclusive(async (statements) => {
          const [row] = await statements.select<ChapterFilePlace>(SQL.chapterFilePlace, [chapterId]);
          await statements.execute(SQL.deleteChapter, [chapterId]);
          return row;
        });
        if (place) await mirror.chapterDeleted(chapterId, place);
      });
    },

    async saveNovelStructure(update: NovelStructureUpdate) {
      const { novelId } = update;
      const revision = await database.transaction(async (statements) => {
        const stored = await readRevision(statements, novelId);
        if (stored !== update.expectedRevision) throw new StructureConflictError();
        const storedIds = await statements.select<{ id: string }>(SQL.chapterIdsOfNovel, [novelId]);
        const updateIds = new Set(update.chapters.map((entry) => entry.id));
        if (storedIds.length !== updateIds.size || storedIds.some((row) => !updateIds.has(row.id))) {
          throw new StructureConflictError(CHAPTER_SET_CHANGED_MESSAGE);
        }
        await statements.execute(SQL.deleteNovelVolumes, [novelId]);
        await executeEach(statements, SQL.insertVolume, update.volumes.map((volume) => volumeValues(novelId, volume)));
        const places = update.chapters.map((entry) => [entry.id, entry.volumeId ?? null, wholeNumber(entry.position) ?? 0]);
        await statements.execute(SQL.moveChapters, [JSON.stringify(places), novelId]);
        await statements.execute(SQL.upsertKeyedSetting, [novelSettingKey.structureRevision(novelId), String(stored + 1)]);
        return stored + 1;
      });
      const updatedAt = nowIso();
      await mirror.structureSaved(novelId);
      return { revision, updatedAt };
    },

    async saveCreativeData(data) {
      await database.execute(SQL.upsertCreativeData, creativeDataValues(data));
    },

    async saveCharacters(characters) {
      // One transaction, so a failing insert cannot leave the cast emptied.
      await database.transaction(async (statements) => {
        await statements.execute(SQL.deleteLegacyCharacters);
        for (const character of characters) {
          await statements.execute(SQL.insertLegacyCharacter, [
            character.name,
            JSON.stringify(Array.isArray(character.traits) ? character.traits : []),
            JSON.stringify(Array.isArray(character.relationships) ? character.relationships : []),
          ]);
        }
      });
    },

    async saveCurrentChapterId(chapterId, novelId) {
      await setForNovel(novelSettingKey.currentChapterId(novelId), chapterId ?? '');
    },

    async saveWritingRecord(record) {
      await database.execute(SQL.upsertWritingRecord, [record.id, record.date, record.words, record.minutes]);
    },

    async saveWritingGoals(dailyWordGoal, monthlyWordGoal) {
      await setFixed('dailyWordGoal', String(dailyWordGoal));
      await setFixed('monthlyWordGoal', String(monthlyWordGoal));
    },

    async saveAiModelMode(mode) {
      await setFixed('aiModelMode', normalizeAiModelMode(mode));
    },

    async saveAiConfiguration(configuration) {
      await setFixed('aiConfiguration', aiConfigurationText(configuration));
    },

    async saveProofreadingTerms(novelId, terms) {
      await setForNovel(novelSettingKey.proofreadingTerms(novelId), JSON.stringify(terms));
    },

    async saveParagraphIndent(novelId, enabled) {
      await setForNovel(novelSettingKey.paragraphIndent(novelId), indentText(enabled));
    },

    prepareForRelocation() {
      // Mirror work under way (the catch-up after a load among it) ends first, while its files
      // still go where the database is now; statements already handed in finish; then the log is
      // folded into the file and closed.
      return mirror.run(() =>
        database.closeAfter(async (statements) => {
          await statements.select(SQL.checkpoint);
        }),
      );
    },
  };
  return forgettingEarlyReadOnOtherCalls(repository, () => {
    early = null;
  });
}

/** Every member but `load` first forgets the early read: any of them may write. */
function forgettingEarlyReadOnOtherCalls(repository: NovelRepository, forget: () => void): NovelRepository {
  const wrapped: Record<string, unknown> = { ...repository };
  for (const [name, member] of Object.entries(repository)) {
    if (name === 'load' || typeof member !== 'function') continue;
    wrapped[name] = (...args: unknown[]) => {
      forget();
      return (member as (...values: unknown[]) => unknown).apply(repository, args);
    };
  }
  return wrapped as unknown as NovelRepository;
}

/** Opens the library database through the host's SQL service; rejects when it cannot be opened. */
export async function SqliteRepository(): Promise<NovelRepository> {
  const earlyRead = takeEarlyLibraryRead();
  let database: Database;
  try {
    database = await Database.load(LIBRARY_DATABASE);
  } catch (failure) {
    throw asError(failure);
  }
  return createSqliteRepository(new LibraryDatabase(database), earlyRead);
}
