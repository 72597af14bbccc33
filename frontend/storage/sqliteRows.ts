// Rows of the library database turned into records, and records into bound values.
import { normalizeAiConfiguration, type AiConfiguration } from '../model/aiConfiguration';
import { normalizeAiHistory } from '../model/aiHistory';
import { normalizeBookshelfPreferences } from '../model/normalize';
import type { BookshelfPreferences, Chapter, CreativeData, LegacyCharacter } from '../model/records';
import type { SqlValue } from './libraryDatabase';
import type { LibrarySettings } from './repository';
import { PARAGRAPH_INDENT_PREFIX, PROOFREADING_TERMS_PREFIX } from './sqlStatements';
import { parseAiConfiguration, parseBookshelfPreferences, parseJsonList } from './storedText';
import { DEFAULT_DAILY_WORD_GOAL, DEFAULT_MONTHLY_WORD_GOAL } from '../model/writingGoals';

export interface SettingRow {
  key: string;
  value: unknown;
}

export interface CreativeDataRow {
  outlineText: unknown;
  outline: unknown;
  mindMapNodes: unknown;
  characters: unknown;
  plotCards: unknown;
  updatedAt: string;
}

export interface LegacyCharacterRow {
  name: string;
  traits: unknown;
  relationships: unknown;
}

export function decodeCreativeDataRow(row: CreativeDataRow, novelId: string): CreativeData {
  return {
    novelId,
    outlineText: typeof row.outlineText === 'string' ? row.outlineText : '',
    outline: parseJsonList(row.outline),
    mindMapNodes: parseJsonList(row.mindMapNodes),
    characters: parseJsonList(row.characters),
    plotCards: parseJsonList(row.plotCards),
    updatedAt: row.updatedAt,
  };
}

export function decodeLegacyCharacterRow(row: LegacyCharacterRow): LegacyCharacter {
  return { name: row.name, traits: parseJsonList(row.traits), relationships: parseJsonList(row.relationships) };
}

/** A stored number as settings keep it (decimal text); null when it is not a number. */
function storedNumber(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value !== 'string' || value.trim() === '') return null;
  const number = Number(value);
  return Number.isFinite(number) ? number : null;
}

/** A structure revision: missing or not a number counts as 0. */
export function storedRevision(value: unknown): number {
  return storedNumber(value) ?? 0;
}

/** A word goal: missing, not a number, zero or below gives the default. */
function storedGoal(value: unknown, fallback: number): number {
  const number = storedNumber(value);
  return number !== null && number > 0 ? number : fallback;
}

function storedTerms(value: unknown): string[] {
  return parseJsonList(value).filter((term): term is string => typeof term === 'string');
}

export interface StoredSettings extends LibrarySettings {
  currentNovelId: string | null;
}

/** Reads every settings row `load` needs; the open novel is the stored one when it exists, else the first. */
export function decodeLibrarySettings(rows: readonly SettingRow[], novelIds: readonly string[]): StoredSettings {
  const values = new Map<string, unknown>();
  const proofreadingTermsByNovel: Record<string, string[]> = {};
  const paragraphIndentByNovel: Record<string, boolean> = {};
  for (const { key, value } of rows) {
    values.set(key, value);
    if (key.startsWith(PROOFREADING_TERMS_PREFIX)) {
      proofreadingTermsByNovel[key.slice(PROOFREADING_TERMS_PREFIX.length)] = storedTerms(value);
    } else if (key.startsWith(PARAGRAPH_INDENT_PREFIX)) {
      paragraphIndentByNovel[key.slice(PARAGRAPH_INDENT_PREFIX.length)] = value === 'true';
    }
  }
  const storedNovelId = values.get('currentNovelId');
  const currentNovelId =
    typeof storedNovelId === 'string' && novelIds.includes(storedNovelId) ? storedNovelId : (novelIds[0] ?? null);
  return {
    currentNovelId,
    dailyWordGoal: storedGoal(values.get('dailyWordGoal'), DEFAULT_DAILY_WORD_GOAL),
    monthlyWordGoal: storedGoal(values.get('monthlyWordGoal'), DEFAULT_MONTHLY_WORD_GOAL),
    aiModelMode: values.get('aiModelMode') === 'pro' ? 'pro' : 'balanced',
    aiConfiguration: parseAiConfiguration(values.get('aiConfiguration')),
    bookshelfPreferences: parseBookshelfPreferences(values.get('bookshelfPreferences'), novelIds),
    proofreadingTermsByNovel,
    paragraphIndentByNovel,
  };
}

/** The sixteen values of the chapters upsert, $1…$16 in column order. */
export function chapterValues(chapter: Chapter, position: number | null, volumeId: string | null): SqlValue[] {
  return [
    chapter.id,
    chapter.novelId,
    chapter.title,
    chapter.content,
    chapter.summary ?? '',
    JSON.stringify(Array.isArray(chapter.outline) ? chapter.outline : []),
    JSON.stringify(Array.isArray(chapter.eventCards) ? chapter.eventCards : []),
    chapter.analysisSignature ?? '',
    chapter.analysisUpdatedAt ?? null,
    chapter.review ? JSON.stringify(chapter.review) : '',
    chapter.reviewedAt ?? null,
    JSON.stringify(normalizeAiHistory(chapter.aiHistory)),
    volumeId,
    position,
    chapter.createdAt,
    chapter.updatedAt,
  ];
}

export function creativeDataValues(data: CreativeData): SqlValue[] {
  const list = (value: unknown) => JSON.stringify(Array.isArray(value) ? value : []);
  return [
    data.novelId,
    typeof data.outlineText === 'string' ? data.outlineText : '',
    list(data.outline),
    list(data.mindMapNodes),
    list(data.characters),
    list(data.plotCards),
    data.updatedAt,
  ];
}

export function bookshelfPreferencesText(preferences: BookshelfPreferences): string {
  return JSON.stringify(normalizeBookshelfPreferences(preferences));
}

export function aiConfigurationText(configuration: AiConfiguration): string {
  return JSON.stringify(normalizeAiConfiguration(configuration));
}
