// The records of a writer's library. Property names are shared by every repository and the cloud payloads.
import type { AiHistoryEntry, ChapterReview, EventCard, StoryMemoryBeat } from './aiRecords';

;

/** ISO-8601 UTC text with milliseconds, YYYY-MM-DDTHH:MM:SS.sssZ. */
export type IsoTime = string;

export type ProjectType = 'novel' | 'shortStory';

export interface Novel {
  id: string;
  name: string;
  /** The novel's folder in the on-disk mirror; unique among the novels ignoring letter case. */
  folderName: string;
  /** A data:image/ URL; absent on a new novel, which reads as null. */
  coverImage?: string | null;
  projectType: ProjectType;
  createdAt: IsoTime;
  updatedAt: IsoTime;
}

export interface Volume {
  id: string;
  novelId: string;
  title: string;
  position: number;
  createdAt: IsoTime;
  updatedAt: IsoTime;
}

export interface Chapter {
  id: string;
  novelId: string;
  /** null, or an id the novel no longer has, means unfiled. */
  volumeId: string | null;
  /** Index in the novel's single chapter sequence: unfiled first, then each volume in order. */
  position: number;
  title: string;
  /** The chapter editor's HTML. */
  content: string;
  summary: string;
  outline: StoryMemoryBeat[];
  eventCards: EventCard[];
  analysisSignature: string;
  analysisUpdatedAt: IsoTime | null;
  review: ChapterReview | null;
  reviewedAt: IsoTime | null;
  aiHistory: AiHistoryEntry[];
  createdAt: IsoTime;
  updatedAt: IsoTime;
}

export interface OutlineBeat {
  id: string;
  title: string;
  detail: string;
  chapterId: string | null;
  position: number;
}

export type MindMapNodeKind = 'main' | 'branch' | 'foreshadow' | 'turn' | 'ending';

export interface MindMapNode {
  id: string;
  title: string;
  detail: string;
  chapterId: string | null;
  parentId: string | null;
  nodeKind: MindMapNodeKind;
  mapPosition?: { x: number; y: number };
  collapsed: boolean;
  position: number;
}

export interface CharacterCustomField {
  id: string;
  label: string;
  value: string;
  position: number;
}

export interface StoryCharacter {
  id: string;
  name: string;
  role: string;
  age: string;
  identity: string;
  appearance: string;
  clothingStyle: string;
  traits: string;
  motivation: string;
  relationships: string;
  notes: string;
  customFields: CharacterCustomField[];
  position: number;
}

export interface PlotCard {
  id: string;
  title: string;
  detail: string;
  chapterId: string | null;
  completed: boolean;
  position: number;
}

/** The story workspace of one novel (at most one per novel). */
export interface CreativeData {
  novelId: string;
  /** At most 200,000 UTF-16 code units. */
  outlineText: string;
  outline: OutlineBeat[];
  mindMapNodes: MindMapNode[];
  characters: StoryCharacter[];
  plotCards: PlotCard[];
  updatedAt: IsoTime;
}

/** An idea note that belongs to no novel. */
export interface InspirationCard {
  id: string;
  title: string;
  content: string;
  createdAt: IsoTime;
  updatedAt: IsoTime;
}

/** One local day of writing; id is "writing-" + the date key. */
export interface WritingRecord {
  id: string;
  date: string;
  words: number;
  minutes: number;
}

export type BookshelfSortMode = 'recent' | 'created' | 'name';

export interface BookshelfPreferences {
  pinnedNovelIds: string[];
  sortMode: BookshelfSortMode;
}

export interface LibrarySummary {
  novelId: string;
  chapterCount: number;
  totalWords: number;
  lastEditedAt: IsoTime;
  recentChapterId: string | null;
  recentChapterTitle: string;
}

/** The library-wide cast of older libraries: kept and stored, edited nowhere. */
export interface LegacyCharacter {
  name: string;
  traits: unknown[];
  relationships: unknown[];
}

/** A chapter's entry in a structure save. */
export interface ChapterStructureEntry {
  id: string;
  volumeId: string | null;
  position: number;
}
