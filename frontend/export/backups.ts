// JSON backups: one novel, or every work with the library's writing records and preferences.
// Records are copied field by field as the library defines them, so nothing else that storage
// may hold on a record ends up in a file the writer hands around. The objects are turned into
// text at once, so a reference to the store's own data is as good as a deep copy.
import type {
  BookshelfPreferences,
  Chapter,
  CreativeData,
  InspirationCard,
  LegacyCharacter,
  Novel,
  Volume,
  WritingRecord,
} from '../model/records';
import { allWorksBackupFileName, contentTypes, novelExportFileName } from './fileNames';
import { saveExportText, type SaveResult } from './saveExportFile';

const NOVEL_FIELDS = ['id', 'name', 'folderName', 'coverImage', 'projectType', 'createdAt', 'updatedAt'] as const;
const VOLUME_FIELDS = ['id', 'novelId', 'title', 'position', 'createdAt', 'updatedAt'] as const;
const CHAPTER_FIELDS = [
  'id', 'novelId', 'volumeId', 'position', 'title', 'content', 'summary', 'outline', 'eventCards',
  'analysisSignature', 'analysisUpdatedAt', 'review', 'reviewedAt', 'aiHistory', 'createdAt', 'updatedAt',
] as const;
const WRITING_RECORD_FIELDS = ['id', 'date', 'words', 'minutes'] as const;
const INSPIRATION_CARD_FIELDS = ['id', 'title', 'content', 'createdAt', 'updatedAt'] as const;

function pick<T extends object>(record: T, fields: readonly (keyof T)[]): Partial<T> {
  const copy: Partial<T> = {};
  for (const field of fields) {
    if (record[field] !== undefined) copy[field] = record[field];
  }
  return copy;
}

const copyNovel = (novel: Novel) => pick(novel, NOVEL_FIELDS);
const copyVolumes = (volumes: readonly Volume[]) => volumes.map((volume) => pick(volume, VOLUME_FIELDS));
const copyChapters = (chapters: readonly Chapter[]) => chapters.map((chapter) => pick(chapter, CHAPTER_FIELDS));
const copyCreativeData = (data: CreativeData | null | undefined) => data ?? null;

/** A revision that is no whole number ≥ 0 is written as 0. */
function revisionOrZero(revision: unknown): number {
  return typeof revision === 'number' && Number.isInteger(revision) && revision >= 0 ? revision : 0;
}

function toJson(value: unknown): string {
  return JSON.stringify(value, null, 2);
}

export function novelBackupJson(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  structureRevision: number | undefined,
  creativeData: CreativeData | null,
  now = new Date(),
): string {
  return toJson({
    format: 'tamsel-novel-backup',
    formatVersion: 2,
    app: 'Tamsel',
    exportedAt: now.toISOString(),
    novel: copyNovel(novel),
    volumes: copyVolumes(volumes),
    structureRevision: revisionOrZero(structureRevision),
    creativeData: copyCreativeData(creativeData),
    chapters: copyChapters(chapters),
  });
}

export function exportNovelBackup(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  structureRevision: number | undefined,
  creativeData: CreativeData | null,
): Promise<SaveResult> {
  const now = new Date();
  const json = novelBackupJson(novel, chapters, volumes, structureRevision, creativeData, now);
  return saveExportText(novelExportFileName('backup', novel.name, now), json, contentTypes.json);
}

interface BackupNovelEntry {
  novel: Novel;
  chapters: readonly Chapter[];
  volumes: readonly Volume[];
  structureRevision: unknown;
  creativeData: CreativeData | null;
}

export interface AllWorksBackupInput {
  currentNovelId: string | null;
  novels: readonly BackupNovelEntry[];
  writingRecords: readonly WritingRecord[];
  characters: readonly LegacyCharacter[];
  dailyWordGoal: number;
  monthlyWordGoal: number;
  proofreadingTermsByNovel: Record<string, string[]>;
  paragraphIndentByNovel: Record<string, boolean>;
  bookshelfPreferences: BookshelfPreferences;
  inspirationCards: readonly InspirationCard[];
}

export function allWorksBackupJson(input: AllWorksBackupInput, now = new Date()): string {
  return toJson({
    format: 'tamsel-workspace-backup',
    formatVersion: 1,
    app: 'Tamsel',
    exportedAt: now.toISOString(),
    currentNovelId: input.currentNovelId,
    novels: input.novels.map((entry) => ({
      novel: copyNovel(entry.novel),
      chapters: copyChapters(entry.chapters),
      volumes: copyVolumes(entry.volumes),
      structureRevision: revisionOrZero(entry.structureRevision),
      creativeData: copyCreativeData(entry.creativeData),
    })),
    writingRecords: input.writingRecords.map((record) => pick(record, WRITING_RECORD_FIELDS)),
    characters: input.characters,
    writingPreferences: {
      dailyWordGoal: input.dailyWordGoal,
      monthlyWordGoal: input.monthlyWordGoal,
      proofreadingTermsByNovel: input.proofreadingTermsByNovel,
      paragraphIndentByNovel: input.paragraphIndentByNovel,
      bookshelfPreferences: input.bookshelfPreferences,
    },
    // After the format's last key, so a reader that knows only the earlier keys reads on as before.
    inspirationCards: input.inspirationCards.map((card) => pick(card, INSPIRATION_CARD_FIELDS)),
  });
}

export function exportAllWorksBackup(input: AllWorksBackupInput): Promise<SaveResult> {
  const now = new Date();
  return saveExportText(allWorksBackupFileName(now), allWorksBackupJson(input, now), contentTypes.json);
}
