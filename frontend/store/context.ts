// What the action groups of the store share: state access, the repository, the services
// it was given and the per-page working data that views never see.
import type { NovelRepository } from '../storage/repository';
import type { ChapterWriter } from './chapterWriter';
import type { UnsentChapterTracker } from './unsentChapters';
import type { FirstLoad } from './firstLoad';
import type { LibraryStoreServices } from './services';
import type { SerialQueue } from '../model/async';
import type { LibraryStore, LibraryStoreState } from './state';

interface SaveCounters {
  /** Grows with every chapter-text save; only the latest may set the save status. */
  sequence: number;
  /** Per chapter; only a chapter's latest save hands it to the story-memory refresh. */
  perChapter: Map<string, number>;
}

/** What the open work's structure saves know of each other while one runs after another. */
interface StructureSaves {
  /** The order the latest successful structure save stored. */
  stored: Pick<LibraryStoreState, 'volumes' | 'chapters'> | null;
  /** Grows whenever a failed structure save puts the order back or reloads it. */
  undone: number;
  /** The failure that did so last: a save still queued on the order it replaced fails with it. */
  undoneBy: unknown;
}

export interface StoreContext {
  get(): LibraryStore;
  set(partial: Partial<LibraryStoreState>): void;
  repository(): Promise<NovelRepository>;
  /** The library's first load with its repository: begun earlier by `startLoading`, or now. */
  firstLoad(): Promise<FirstLoad>;
  services: LibraryStoreServices;
  queue: SerialQueue;
  structureSaves: StructureSaves;
  writes: ChapterWriter;
  /** Chapter texts whose write failed, kept on the device and written again by themselves. */
  unsent: UnsentChapterTracker;
  /** Every chapter text not in the library yet is held on the device, so leaving it loses nothing. */
  unwrittenHeldOnDevice(): Promise<boolean>;
  saves: SaveCounters;
  /** Editor flush, then every queued chapter write, then (local mode) a retry of failed ones. */
  flushEditorSave(): Promise<void>;
  /** Changes whenever another work is opened, so late answers can tell they belong to a work left. */
  openWorkToken(): number;
  /** Call just before the state's open work changes. */
  markOpenWorkChanged(): void;
  memoryTimers: Map<string, ReturnType<typeof setTimeout>>;
  clearMemoryTimers(): void;
  clearMemoryTimer(chapterId: string): void;
  /** Local mode has no device drafts: a failed chapter save is kept and retried instead. */
  isLocalMode(): boolean;
  /** Views hear of the changes made from now until the microtasks already queued have run. */
  holdViewsUntilNextStep(): void;
}
