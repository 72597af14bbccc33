// The one interface through which the library store persists the library.
import { defaultAiConfiguration, type AiConfiguration, type AiModelMode } from '../model/aiConfiguration';
import type { InterfaceLanguage } from '../i18n/language';
import type {
  BookshelfPreferences,
  Chapter,
  ChapterStructureEntry,
  CreativeData,
  InspirationCard,
  LegacyCharacter,
  LibrarySummary,
  Novel,
  Volume,
  WritingRecord,
} from '../model/records';
import { defaultBookshelfPreferences } from '../model/normalize';
import type { KnownChapterTotals } from '../model/summaries';
import { DEFAULT_DAILY_WORD_GOAL, DEFAULT_MONTHLY_WORD_GOAL } from '../model/writingGoals';

export type RepositoryKind = 'localStorage' | 'sqlite' | 'cloud';

/** The library's settings: writing goals, the AI choices, per-novel options and the bookshelf. */
export interface LibrarySettings {
  dailyWordGoal: number;
  monthlyWordGoal: number;
  aiModelMode: AiModelMode;
  aiConfiguration: AiConfiguration;
  proofreadingTermsByNovel: Record<string, string[]>;
  paragraphIndentByNovel: Record<string, boolean>;
  bookshelfPreferences: BookshelfPreferences;
}

/** The settings of a library that has stored none. */
export function defaultLibrarySettings(): LibrarySettings {
  return {
    dailyWordGoal: DEFAULT_DAILY_WORD_GOAL,
    monthlyWordGoal: DEFAULT_MONTHLY_WORD_GOAL,
    aiModelMode: 'balanced',
    aiConfiguration: defaultAiConfiguration(),
    proofreadingTermsByNovel: {},
    paragraphIndentByNovel: {},
    bookshelfPreferences: defaultBookshelfPreferences(),
  };
}

/** The whole library: in a load answer `chapters` and `volumes` are those of the open novel only. */
export interface LibraryState extends LibrarySettings {
  novels: Novel[];
  inspirationCards: InspirationCard[];
  chapters: Chapter[];
  volumes: Volume[];
  structureRevisions: Record<string, number>;
  creativeData: CreativeData[];
  characters: LegacyCharacter[];
  currentNovelId: string | null;
  currentChapterId: string | null;
  currentChapterIds: Record<string, string>;
  writingRecords: WritingRecord[];
}

/** One novel as loadNovel answers it. */
export interface NovelPayload {
  chapters: Chapter[];
  volumes: Volume[];
  structureRevision: number;
  creativeData: CreativeData | null;
  currentChapterId: string | null;
}

export interface NovelStructureUpdate {
  novelId: string;
  /** The revision the change was based on. */
  expectedRevision: number;
  /** The novel's complete volume list with the new positions. */
  volumes: Volume[];
  /** One entry for every chapter of the novel. */
  chapters: ChapterStructureEntry[];
}

export interface NovelStructureSaved {
  revision: number;
  updatedAt: string;
}

/** The revision of a novel's first structure save (stored ones start at 0). */
export const FIRST_STRUCTURE_REVISION = 1;

/**
 * What a new work brings with it when it is stored (an import): its volumes, its chapters and its
 * paragraph-indent switch. They are stored with the novel as its first structure (revision 1).
 */
export interface NewNovelContents {
  /** The novel's volumes with their positions. */
  volumes: Volume[];
  /** Every chapter of the novel in directory order, positions 0 … n-1. */
  chapters: Chapter[];
  paragraphIndent: boolean;
  /** Told, while the chapters are being stored, how many of them are. */
  onProgress?: (stored: number, total: number) => void;
}

/** The same members in every implementation, in this order. Every member but `kind` rejects on failure. */
export interface NovelRepository {
  readonly kind: RepositoryKind;
  load(): Promise<LibraryState | null>;
  loadNovel(novelId: string): Promise<NovelPayload>;
  /**
   * Stores a new novel. With `contents`, its volumes, chapters and first structure too, answering
   * that structure's revision: a repository that can write them together writes all or nothing;
   * otherwise what was stored before a failure stays, and the caller removes it with `deleteNovel`.
   */
  saveNovel(novel: Novel, contents?: NewNovelContents): Promise<NovelStructureSaved | void>;
  renameNovel(novel: Novel): Promise<void>;
  deleteNovel(novel: Novel): Promise<void>;
  /** Every work's summary; the works in `known` take their chapter totals from it instead of their rows. */
  loadLibrarySummaries(language: InterfaceLanguage, known?: KnownChapterTotals): Promise<Record<string, LibrarySummary>>;
  saveBookshelfPreferences(preferences: BookshelfPreferences): Promise<void>;
  saveInspirationCard(card: InspirationCard): Promise<void>;
  deleteInspirationCard(cardId: string): Promise<void>;
  saveCurrentNovelId(novelId: string): Promise<void>;
  saveChapter(chapter: Chapter): Promise<void>;
  deleteChapter(chapterId: string): Promise<void>;
  saveNovelStructure(update: NovelStructureUpdate): Promise<NovelStructureSaved>;
  saveCreativeData(data: CreativeData): Promise<void>;
  saveCharacters(characters: LegacyCharacter[]): Promise<void>;
  saveCurrentChapterId(chapterId: string, novelId: string): Promise<void>;
  saveWritingRecord(record: WritingRecord): Promise<void>;
  saveWritingGoals(dailyWordGoal: number, monthlyWordGoal: number): Promise<void>;
  saveAiModelMode(mode: AiModelMode): Promise<void>;
  saveAiConfiguration(configuration: AiConfiguration): Promise<void>;
  saveProofreadingTerms(novelId: string, terms: string[]): Promise<void>;
  saveParagraphIndent(novelId: string, enabled: boolean): Promise<void>;
  prepareForRelocation(): Promise<void>;
}

export const STRUCTURE_CONFLICT_MESSAGE = '小说目录已在另一台设备更新，请刷新后重试。';
export const CHAPTER_SET_CHANGED_MESSAGE = '章节列表已发生变化，请刷新目录后重试。';

/** A structure change that no longer fits what is stored; the store answers it by reloading the novel. */
export class StructureConflictError extends Error {
  override name = 'StructureConflictError';

  constructor(message: string = STRUCTURE_CONFLICT_MESSAGE) {
    super(message);
  }
}
