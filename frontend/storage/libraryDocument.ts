// The library as one JSON document in local storage (also the format of the per-user cloud cache).
import { normalizeAiConfiguration, normalizeAiModelMode } from '../model/aiConfiguration';
import { pickText } from '../i18n/language';
import { nowIso } from '../model/ids';
import { defaultNovelName } from '../model/names';
import { isStoredObject, normalizeBookshelfPreferences, normalizeInspirationCards } from '../model/normalize';
import { sortVolumes } from '../model/order';
import type { Chapter, Novel } from '../model/records';
import { deviceStorage, type KeyValueStorage } from './deviceStorage';
import { defaultLibrarySettings, type LibraryState, type NovelPayload } from './repository';

export const LIBRARY_STORAGE_KEY = 'tamsel-novel-v2';
const DEFAULT_NOVEL_ID = 'novel-default';
const PROOFREADING_TERM_LIMIT = 500;

export function emptyLibraryState(): LibraryState {
  return {
    novels: [],
    inspirationCards: [],
    chapters: [],
    volumes: [],
    structureRevisions: {},
    creativeData: [],
    characters: [],
    currentNovelId: null,
    currentChapterId: null,
    currentChapterIds: {},
    writingRecords: [],
    ...defaultLibrarySettings(),
  };
}

function listOf<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

/** The records of a stored list: a field that is not a list reads as empty, an element that is not a record is left out. */
function recordsOf<T>(value: unknown): T[] {
  return listOf<unknown>(value).filter(isStoredObject) as T[];
}

function mapOf<T>(value: unknown): Record<string, T> {
  return isStoredObject(value) ? (value as Record<string, T>) : {};
}

function defaultNovel(chapters: readonly Chapter[]): Novel {
  const firstCreatedAt = chapters[0]?.createdAt;
  const createdAt = typeof firstCreatedAt === 'string' ? firstCreatedAt : nowIso();
  const name = defaultNovelName();
  return { id: DEFAULT_NOVEL_ID, name, folderName: name, projectType: 'novel', createdAt, updatedAt: createdAt };
}

function normalizeTerms(value: unknown): string[] {
  const terms: string[] = [];
  for (const element of listOf<unknown>(value)) {
    const term = element === null || element === undefined ? '' : String(element).trim();
    if (term === '' || terms.includes(term)) continue;
    terms.push(term);
    if (terms.length === PROOFREADING_TERM_LIMIT) break;
  }
  return terms;
}

/** Brings a stored document into shape; never fails. */
export function normalizeLibraryState(stored: unknown): LibraryState {
  const state: LibraryState = { ...emptyLibraryState(), ...(isStoredObject(stored) ? (stored as Partial<LibraryState>) : {}) };
  let novels = recordsOf<Novel>(state.novels);
  let chapters = recordsOf<Chapter>(state.chapters);
  let currentNovelId = state.currentNovelId;
  if (novels.length === 0) {
    novels = [defaultNovel(chapters)];
    chapters = chapters.map((chapter) => ({ ...chapter, novelId: DEFAULT_NOVEL_ID }));
    currentNovelId = DEFAULT_NOVEL_ID;
  }
  novels = novels.map((novel) => ({ ...novel, projectType: novel.projectType === 'shortStory' ? 'shortStory' : 'novel' }));
  const novelIds = new Set(novels.map((novel) => novel.id));
  if (currentNovelId === null || !novelIds.has(currentNovelId)) currentNovelId = novels[0]?.id ?? null;

  const currentChapterIds = { ...mapOf<string>(state.currentChapterIds) };
  if (currentNovelId !== null && !currentChapterIds[currentNovelId] && state.currentChapterId) {
    currentChapterIds[currentNovelId] = state.currentChapterId;
  }

  const proofreadingTermsByNovel: Record<string, string[]> = {};
  for (const [novelId, terms] of Object.entries(mapOf<unknown>(state.proofreadingTermsByNovel))) {
    proofreadingTermsByNovel[novelId] = normalizeTerms(terms);
  }
  const paragraphIndentByNovel: Record<string, boolean> = {};
  for (const [novelId, enabled] of Object.entries(mapOf<unknown>(state.paragraphIndentByNovel))) {
    if (novelIds.has(novelId)) paragraphIndentByNovel[novelId] = enabled === true;
  }

  return {
    ...state,
    novels,
    chapters,
    currentNovelId,
    inspirationCards: normalizeInspirationCards(state.inspirationCards),
    volumes: recordsOf(state.volumes),
    creativeData: recordsOf(state.creativeData),
    structureRevisions: mapOf<number>(state.structureRevisions),
    currentChapterIds,
    characters: recordsOf(state.characters),
    writingRecords: recordsOf(state.writingRecords),
    aiModelMode: normalizeAiModelMode(state.aiModelMode),
    aiConfiguration: normalizeAiConfiguration(state.aiConfiguration),
    proofreadingTermsByNovel,
    paragraphIndentByNovel,
    bookshelfPreferences: normalizeBookshelfPreferences(state.bookshelfPreferences, novelIds),
  };
}

/**
 * Whether reading the parsed document keeps every work and chapter. Any other field of the wrong
 * type reads as its default and loses nothing the writer wrote; works or chapters that are not a
 * list are lost to the reading, so the text is kept aside before anything replaces it.
 */
function keepsWorks(parsed: Record<string, unknown>): boolean {
  return ['novels', 'chapters'].every((field) => parsed[field] === undefined || Array.isArray(parsed[field]));
}

/**
 * `sound`: read through the normalisers. `damaged`: set aside before it is replaced; read through
 * the normalisers when it parsed as a document, else as the empty library.
 */
type DocumentStatus = 'absent' | 'sound' | 'damaged' | 'unreadable';

interface DocumentReading {
  status: DocumentStatus;
  /** The stored text (null when absent or unreadable). */
  text: string | null;
  /** The parsed, not yet normalised document, when the text is a JSON object. */
  parsed?: Record<string, unknown>;
}

// Texts known to be sound documents, by key: what this page last wrote or read. Lets a whole-document
// write check what it replaces without parsing it again.
const knownSound = new WeakMap<KeyValueStorage, Map<string, string>>();
// Damaged texts already copied aside in this page's life, by key, so a refused write does not copy twice.
const setAside = new WeakMap<KeyValueStorage, Map<string, string>>();

function memoOf(memo: WeakMap<KeyValueStorage, Map<string, string>>, storage: KeyValueStorage): Map<string, string> {
  let texts = memo.get(storage);
  if (!texts) {
    texts = new Map();
    memo.set(storage, texts);
  }
  return texts;
}

function readRaw(key: string, storage: KeyValueStorage | null, parse: boolean): DocumentReading {
  let text: string | null;
  try {
    if (!storage) return { status: 'unreadable', text: null };
    text = storage.getItem(key);
  } catch {
    return { status: 'unreadable', text: null };
  }
  if (text === null) return { status: 'absent', text };
  if (!parse && memoOf(knownSound, storage).get(key) === text) return { status: 'sound', text };
  try {
    const parsed: unknown = JSON.parse(text);
    if (isStoredObject(parsed)) {
      if (!keepsWorks(parsed)) return { status: 'damaged', text, parsed };
      memoOf(knownSound, storage).set(key, text);
      return { status: 'sound', text, parsed };
    }
  } catch {
    // not JSON: a damaged document
  }
  return { status: 'damaged', text };
}

function stateOf(reading: DocumentReading): LibraryState {
  return normalizeLibraryState(reading.parsed ?? emptyLibraryState());
}

function unreadableStorageError(): Error {
  return new Error(
    pickText(
      '无法读取本机存储中的作品库，为避免覆盖已保存的内容，本次修改没有保存。',
      'The library on this device could not be read. To avoid overwriting saved work, this change was not saved.',
    ),
  );
}

/**
 * Before anything replaces a document that cannot be read, its text is copied to a backup key.
 * When that copy fails the write is refused: the writer's stored text is never silently replaced.
 */
function setDamagedDocumentAside(key: string, storage: KeyValueStorage, text: string): void {
  if (memoOf(setAside, storage).get(key) === text) return;
  const backupKey = `${key}:unreadable-${Date.now()}`;
  try {
    storage.setItem(backupKey, text);
  } catch {
    throw new Error(
      pickText(
        '本机保存的作品库无法读取，也无法另存备份（存储空间可能已满），为避免覆盖原有内容，本次修改没有保存。',
        'The library saved on this device could not be read or backed up (storage may be full). To avoid overwriting it, this change was not saved.',
      ),
    );
  }
  memoOf(setAside, storage).set(key, text);
  console.warn(`无法读取的作品库已另存为 ${backupKey}。`);
}

function storeDocument(key: string, storage: KeyValueStorage | null, state: LibraryState, replaced: DocumentReading): void {
  if (!storage || replaced.status === 'unreadable') throw unreadableStorageError();
  if (replaced.status === 'damaged' && replaced.text !== null) setDamagedDocumentAside(key, storage, replaced.text);
  const text = JSON.stringify(state);
  // A refused write (storage full) throws here and leaves the stored document as it was.
  storage.setItem(key, text);
  memoOf(knownSound, storage).set(key, text);
}

/** The normalised library under the key (the local library, or a cloud cache); a document that is absent, unreadable or not a JSON object reads as the empty library. */
export function readLibraryDocument(key: string = LIBRARY_STORAGE_KEY, storage: KeyValueStorage | null = deviceStorage()): LibraryState {
  return stateOf(readRaw(key, storage, true));
}

/** Reads the document, applies the change and writes the whole document back, in one step. */
export function updateLibraryDocument(
  change: (state: LibraryState) => LibraryState | void,
  key: string = LIBRARY_STORAGE_KEY,
  storage: KeyValueStorage | null = deviceStorage(),
): void {
  const reading = readRaw(key, storage, true);
  const state = stateOf(reading);
  storeDocument(key, storage, change(state) ?? state, reading);
}

export function writeLibraryDocument(
  state: LibraryState,
  key: string = LIBRARY_STORAGE_KEY,
  storage: KeyValueStorage | null = deviceStorage(),
): void {
  storeDocument(key, storage, normalizeLibraryState(state), readRaw(key, storage, false));
}

function revisionOf(state: LibraryState, novelId: string): number {
  const revision = state.structureRevisions[novelId];
  return typeof revision === 'number' && Number.isFinite(revision) ? revision : 0;
}

export function structureRevisionOf(state: LibraryState, novelId: string): number {
  return revisionOf(state, novelId);
}

export function novelPayloadOf(state: LibraryState, novelId: string | null): NovelPayload {
  const chapters = novelId === null ? [] : state.chapters.filter((chapter) => chapter.novelId === novelId);
  const remembered = novelId === null ? undefined : state.currentChapterIds[novelId];
  const open = chapters.find((chapter) => chapter.id === remembered) ?? chapters[0];
  return {
    chapters,
    volumes: novelId === null ? [] : sortVolumes(state.volumes.filter((volume) => volume.novelId === novelId)),
    structureRevision: novelId === null ? 0 : revisionOf(state, novelId),
    creativeData: novelId === null ? null : (state.creativeData.find((data) => data.novelId === novelId) ?? null),
    currentChapterId: open?.id ?? null,
  };
}
