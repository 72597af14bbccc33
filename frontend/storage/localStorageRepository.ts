// The library kept as one JSON document in the web view's local storage.
import { normalizeAiConfiguration } from '../model/aiConfiguration';
import { nowIso, timeValue } from '../model/ids';
import { normalizeBookshelfPreferences } from '../model/normalize';
import { buildLibrarySummaries } from '../model/summaries';
import type { Chapter, WritingRecord } from '../model/records';
import { deviceStorage, type KeyValueStorage } from './deviceStorage';
import {
  LIBRARY_STORAGE_KEY,
  normalizeLibraryState,
  novelPayloadOf,
  readLibraryDocument,
  structureRevisionOf,
  updateLibraryDocument,
} from './libraryDocument';
import {
  CHAPTER_SET_CHANGED_MESSAGE,
  FIRST_STRUCTURE_REVISION,
  StructureConflictError,
  type LibraryState,
  type NovelRepository,
  type NovelStructureUpdate,
} from './repository';

/** Replaces the record with the same id in place, or appends it. */
function upsertById<T extends { id: string }>(records: readonly T[], record: T): T[] {
  const index = records.findIndex((candidate) => candidate.id === record.id);
  if (index === -1) return [...records, record];
  return records.map((candidate, position) => (position === index ? record : candidate));
}

function withoutKey<T>(map: Record<string, T>, key: string): Record<string, T> {
  const { [key]: _removed, ...rest } = map;
  return rest;
}

/** Checks the revision and the chapter set, then applies the new order; throws and changes nothing on a mismatch. */
function applyStructure(state: LibraryState, update: NovelStructureUpdate): { state: LibraryState; revision: number } {
  const revision = structureRevisionOf(state, update.novelId);
  if (revision !== update.expectedRevision) throw new StructureConflictError();
  const stored = state.chapters.filter((chapter) => chapter.novelId === update.novelId);
  const entries = new Map(update.chapters.map((entry) => [entry.id, entry]));
  if (stored.length !== entries.size || stored.some((chapter) => !entries.has(chapter.id))) {
    throw new StructureConflictError(CHAPTER_SET_CHANGED_MESSAGE);
  }
  const chapters = state.chapters.map((chapter): Chapter => {
    const entry = chapter.novelId === update.novelId ? entries.get(chapter.id) : undefined;
    return entry ? { ...chapter, volumeId: entry.volumeId, position: entry.position } : chapter;
  });
  const volumes = [
    ...state.volumes.filter((volume) => volume.novelId !== update.novelId),
    ...update.volumes.map((volume) => ({ ...volume, novelId: update.novelId })),
  ];
  const next = normalizeLibraryState({
    ...state,
    chapters,
    volumes,
    structureRevisions: { ...state.structureRevisions, [update.novelId]: revision + 1 },
  });
  return { state: next, revision: revision + 1 };
}

/** Where the repository's library document is kept: read whole, or changed in one synchronous step. */
export interface LibraryDocumentAccess {
  /** The document as the reading rules give it. */
  read(): LibraryState;
  /** Applies the change to what `read` gives and stores the result. */
  update(change: (state: LibraryState) => LibraryState): void;
}

export function createLocalStorageRepository(
  key: string = LIBRARY_STORAGE_KEY,
  storage: () => KeyValueStorage | null = deviceStorage,
): NovelRepository {
  return createLibraryDocumentRepository({
    read: () => readLibraryDocument(key, storage()),
    update: (change) => updateLibraryDocument(change, key, storage()),
  });
}

/** The local-storage repository's members over any keeper of the document (the cloud cache keeps it as records). */
export function createLibraryDocumentRepository(document: LibraryDocumentAccess): NovelRepository {
  const read = () => document.read();
  const update = (change: (state: LibraryState) => LibraryState) => document.update(change);

  return {
    kind: 'localStorage',

    async load() {
      const document = read();
      const payload = novelPayloadOf(document, document.currentNovelId);
      return { ...document, chapters: payload.chapters, volumes: payload.volumes, currentChapterId: payload.currentChapterId };
    },

    async loadNovel(novelId) {
      return novelPayloadOf(read(), novelId);
    },

    async saveNovel(novel, contents) {
      if (!contents) {
        update((state) => ({ ...state, novels: [...state.novels, novel] }));
        return;
      }
      // The whole work in one write of the document: all of it is stored, or none.
      update((state) => ({
        ...state,
        novels: [...state.novels, novel],
        volumes: [...state.volumes, ...contents.volumes],
        chapters: [...state.chapters, ...contents.chapters],
        structureRevisions: { ...state.structureRevisions, [novel.id]: FIRST_STRUCTURE_REVISION },
        paragraphIndentByNovel: { ...state.paragraphIndentByNovel, [novel.id]: contents.paragraphIndent },
      }));
      contents.onProgress?.(contents.chapters.length, contents.chapters.length);
      return { revision: FIRST_STRUCTURE_REVISION, updatedAt: nowIso() };
    },

    async renameNovel(novel) {
      update((state) => ({ ...state, novels: state.novels.map((stored) => (stored.id === novel.id ? novel : stored)) }));
    },

    async deleteNovel(novel) {
      update((state) => {
        const currentNovelId = state.currentNovelId === novel.id ? null : state.currentNovelId;
        return {
          ...state,
          novels: state.novels.filter((stored) => stored.id !== novel.id),
          chapters: state.chapters.filter((chapter) => chapter.novelId !== novel.id),
          volumes: state.volumes.filter((volume) => volume.novelId !== novel.id),
          creativeData: state.creativeData.filter((data) => data.novelId !== novel.id),
          structureRevisions: withoutKey(state.structureRevisions, novel.id),
          currentChapterIds: withoutKey(state.currentChapterIds, novel.id),
          proofreadingTermsByNovel: withoutKey(state.proofreadingTermsByNovel, novel.id),
          paragraphIndentByNovel: withoutKey(state.paragraphIndentByNovel, novel.id),
          bookshelfPreferences: {
            ...state.bookshelfPreferences,
            pinnedNovelIds: state.bookshelfPreferences.pinnedNovelIds.filter((id) => id !== novel.id),
          },
          currentNovelId,
          currentChapterId: currentNovelId === null ? null : state.currentChapterId,
        };
      });
    },

    async loadLibrarySummaries(language, known) {
      const document = read();
      return buildLibrarySummaries(document.novels, document.chapters, document.creativeData, language, known);
    },

    async saveBookshelfPreferences(preferences) {
      update((state) => ({
        ...state,
        bookshelfPreferences: normalizeBookshelfPreferences(
          preferences,
          state.novels.map((novel) => novel.id),
        ),
      }));
    },

    async saveInspirationCard(card) {
      update((state) => ({
        ...state,
        inspirationCards: [card, ...state.inspirationCards.filter((stored) => stored.id !== card.id)].sort(
          (a, b) => timeValue(b.updatedAt) - timeValue(a.updatedAt),
        ),
      }));
    },

    async deleteInspirationCard(cardId) {
      update((state) => ({ ...state, inspirationCards: state.inspirationCards.filter((card) => card.id !== cardId) }));
    },

    async saveCurrentNovelId(novelId) {
      update((state) => ({ ...state, currentNovelId: novelId }));
    },

    async saveChapter(chapter) {
      update((state) => ({ ...state, chapters: upsertById(state.chapters, chapter) }));
    },

    async deleteChapter(chapterId) {
      update((state) => ({ ...state, chapters: state.chapters.filter((chapter) => chapter.id !== chapterId) }));
    },

    async saveNovelStructure(structure) {
      let revision = 0;
      update((state) => {
        const applied = applyStructure(state, structure);
        revision = applied.revision;
        return applied.state;
      });
      return { revision, updatedAt: nowIso() };
    },

    async saveCreativeData(data) {
      update((state) => ({
        ...state,
        creativeData: [...state.creativeData.filter((stored) => stored.novelId !== data.novelId), data],
      }));
    },

    async saveCharacters(characters) {
      update((state) => ({ ...state, characters }));
    },

    async saveCurrentChapterId(chapterId, novelId) {
      update((state) => ({
        ...state,
        currentChapterIds: { ...state.currentChapterIds, [novelId]: chapterId },
        currentChapterId: chapterId,
      }));
    },

    async saveWritingRecord(record: WritingRecord) {
      update((state) => ({ ...state, writingRecords: upsertById(state.writingRecords, record) }));
    },

    async saveWritingGoals(dailyWordGoal, monthlyWordGoal) {
      update((state) => ({ ...state, dailyWordGoal, monthlyWordGoal }));
    },

    async saveAiModelMode(aiModelMode) {
      update((state) => ({ ...state, aiModelMode }));
    },

    async saveAiConfiguration(configuration) {
      update((state) => ({ ...state, aiConfiguration: normalizeAiConfiguration(configuration) }));
    },

    async saveProofreadingTerms(novelId, terms) {
      update((state) => ({ ...state, proofreadingTermsByNovel: { ...state.proofreadingTermsByNovel, [novelId]: terms } }));
    },

    async saveParagraphIndent(novelId, enabled) {
      update((state) => ({ ...state, paragraphIndentByNovel: { ...state.paragraphIndentByNovel, [novelId]: enabled } }));
    },

    async prepareForRelocation() {
      // Nothing to ready: local storage is not a file that moves.
    },
  };
}
