// The library of cloud mode: every change is written through to the cloud service's /sync/ routes, and
// a copy of the whole library per signed-in user is kept on the device (cloudCache). Cache-first members
// store the change on the device before the request goes out (a failed cache step sends nothing);
// cloud-first members change the copy only once the cloud took the change, so it never shows what the
// cloud refused.
import { normalizeAiConfiguration } from '../model/aiConfiguration';
import { normalizeBookshelfPreferences } from '../model/normalize';
import type { Chapter } from '../model/records';
import { pickText } from '../i18n/language';
import { emptyLibraryState, structureRevisionOf } from '../storage/libraryDocument';
import { createLibraryDocumentRepository } from '../storage/localStorageRepository';
import { saveNovelByMembers } from '../storage/newNovelByMembers';
import {
  FIRST_STRUCTURE_REVISION,
  StructureConflictError,
  type LibraryState,
  type NovelPayload,
  type NovelRepository,
  type NovelStructureSaved,
} from '../storage/repository';
import { cloudCacheKey, getRepositoryUser } from '../storage/repositoryUser';
import { reportStorageNotice } from '../storage/storageNotices';
import { openCloudCache, type CloudCache } from './cloudCache';
import { BetaApiError, callCloudApi, errorMessageOf, pathId } from './cloudApi';
import { applyPendingDrafts, dropPendingDraft, type DeviceCopies } from './pendingDrafts';
import { readUnsentCopiesFrom } from './unsentCopies';
import { noteImportBegun, noteImportEnded, unfinishedImportsOf, type UnfinishedImport } from './unfinishedImports';

const CLOUD_UNAVAILABLE_WARNING = '云端暂时不可用，已打开当前设备上的缓存副本。';
const CLOUD_NOVEL_READ_WARNING = '云端小说读取失败，已使用当前设备缓存。';
const UNFINISHED_IMPORT_WARNING = '未完成导入的记录无法读写。';

const importCutShortNotice = (name: string) =>
  pickText(
    `上次导入《${name}》时塔姆塞意外关闭，导入没有完成。已保存的部分已经移除，请重新导入。`,
    `Tamsel closed before the import of “${name}” finished. The part already saved was removed; please import it again.`,
  );

const importNotRemovedNotice = (name: string, reason: string) =>
  pickText(
    `上次没有导入完成的《${name}》暂时无法移除（${reason}），塔姆塞会在下次启动时再试。它的章节不完整，请不要在其中写作。`,
    `“${name}”, whose import did not finish last time, could not be removed yet (${reason}). Tamsel tries again at the next start. Its chapters are incomplete; please do not write in it.`,
  );

function send(method: 'PUT' | 'DELETE', path: string, payload?: unknown): Promise<unknown> {
  return callCloudApi(path, payload === undefined ? { method } : { method, body: JSON.stringify(payload) });
}

const putSettings = (group: Record<string, unknown>) => send('PUT', '/sync/settings', group);

function revisionNumber(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/** The repository over the signed-in user's cache; fails when nobody is signed in. */
export async function CloudRepository(openCache: (key: string) => Promise<CloudCache> = openCloudCache): Promise<NovelRepository> {
  const key = cloudCacheKey(getRepositoryUser());
  // The copy is read from the device while the library's first request is on its way (see load);
  // every member waits for it, and a copy that cannot be opened fails each member.
  const opened = openCache(key).then((copy) => {
    readUnsentCopiesFrom(() => copy.unsentCopies());
    return { copy, cache: createLibraryDocumentRepository(copy) };
  });
  opened.catch(() => undefined);
  // The `updatedAt` the cloud holds for each chapter, as last read or sent: what an unsent text was typed over.
  const cloudStamps = new Map<string, string>();
  const noteCloudStamps = (chapters: unknown) => {
    if (!Array.isArray(chapters)) return;
    for (const chapter of chapters as Partial<Chapter>[]) {
      if (typeof chapter?.id === 'string' && typeof chapter.updatedAt === 'string') cloudStamps.set(chapter.id, chapter.updatedAt);
    }
  };
  const deviceCopies = (copy: CloudCache): DeviceCopies => ({
    copies: copy.unsentCopies(),
    settled: (note) => copy.noteSent(note.chapterId, note.content),
    conflicted: (note) => copy.noteUnsent({ ...note, conflicted: true }),
  });

  type CacheStep = (cache: NovelRepository, copy: CloudCache) => Promise<void> | void;

  /** A cache step: the change in memory, then stored on the device. */
  async function cached(step: CacheStep): Promise<void> {
    const { copy, cache } = await opened;
    await step(cache, copy);
    await copy.flush();
  }

  async function cacheFirst(step: CacheStep, request: () => Promise<unknown>): Promise<void> {
    await cached(step);
    await request();
  }

  async function cloudFirst(request: () => Promise<unknown>, step: CacheStep): Promise<void> {
    await request();
    await cached(step);
  }

  function updateDocument(change: (state: LibraryState) => LibraryState): Promise<void> {
    return cached((_cache, copy) => copy.update(change));
  }

  /**
   * Removes what imports cut short left in the library (the works noted as begun and never ended)
   * and tells the writer. A work whose first structure was saved has every chapter: it stays, and
   * only its note goes. A removal that fails is tried again at the next start.
   */
  async function removeUnfinishedImports(notes: readonly UnfinishedImport[]): Promise<void> {
    const { copy } = await opened;
    for (const note of notes) {
      const stored = copy.read();
      const work = stored.novels.find((novel) => novel.id === note.novelId);
      try {
        if (work && structureRevisionOf(stored, work.id) < FIRST_STRUCTURE_REVISION) {
          await repository.deleteNovel(work);
          reportStorageNotice({ message: importCutShortNotice(note.name), lasting: true });
        } else {
          await noteImportEnded(key, note.novelId);
        }
      } catch (error) {
        console.warn(UNFINISHED_IMPORT_WARNING, error);
        if (work) reportStorageNotice({ message: importNotRemovedNotice(note.name, errorMessageOf(error, pickText('原因不明', 'reason unknown'))), lasting: true });
      }
    }
  }

  const repository: NovelRepository = {
    kind: 'cloud',

    async load() {
      const answering = callCloudApi('/sync/bootstrap');
      answering.catch(() => undefined);
      const noted = unfinishedImportsOf(key).catch((error: unknown) => {
        console.warn(UNFINISHED_IMPORT_WARNING, error);
        return [];
      });
      // Whether a copy exists is the same before and after the request is sent: only this page writes it.
      const { copy, cache } = await opened;
      const existed = copy.exists();
      try {
        const answer = (await answering) as { data?: unknown } | null;
        const data = answer?.data;
        if (data === undefined || data === null) return null;
        noteCloudStamps((data as Partial<LibraryState>).chapters);
        // The copy's texts the cloud lacks are put back, not replaced by the cloud's library.
        const withDrafts = applyPendingDrafts(data as LibraryState, deviceCopies(copy));
        await cached(() => copy.write(withDrafts));
      } catch (error) {
        if (!existed) throw error;
        console.warn(CLOUD_UNAVAILABLE_WARNING, error);
      }
      await removeUnfinishedImports(await noted);
      return cache.load();
    },

    async loadNovel(novelId) {
      try {
        const read = (await callCloudApi(`/sync/novels/${pathId(novelId)}`)) as Partial<NovelPayload>;
        noteCloudStamps(read.chapters);
        const answer = applyPendingDrafts(read, deviceCopies((await opened).copy));
        const payload: NovelPayload = {
          chapters: Array.isArray(answer.chapters) ? answer.chapters : [],
          volumes: Array.isArray(answer.volumes) ? answer.volumes : [],
          structureRevision: revisionNumber(answer.structureRevision),
          creativeData: answer.creativeData ?? null,
          currentChapterId: answer.currentChapterId ?? null,
        };
        await updateDocument((state) => {
          const currentChapterIds = { ...state.currentChapterIds };
          if (payload.currentChapterId) currentChapterIds[novelId] = payload.currentChapterId;
          else delete currentChapterIds[novelId];
          return {
            ...state,
            chapters: [...state.chapters.filter((chapter) => chapter.novelId !== novelId), ...payload.chapters],
            volumes: [...state.volumes.filter((volume) => volume.novelId !== novelId), ...payload.volumes],
            structureRevisions: { ...state.structureRevisions, [novelId]: payload.structureRevision },
            creativeData: [
              ...state.creativeData.filter((data) => data.novelId !== novelId),
              ...(payload.creativeData ? [payload.creativeData] : []),
            ],
            currentChapterIds,
          };
        });
        return { ...answer, ...payload };
      } catch (error) {
        console.warn(CLOUD_NOVEL_READ_WARNING, error);
        return (await opened).cache.loadNovel(novelId);
      }
    },

    async saveNovel(novel, contents) {
      if (contents) {
        // The service takes the work request by request: a note on the device, stored before the
        // first of them and removed after the last, lets the next start remove what a crash left.
        await noteImportBegun(key, novel);
        const saved = await saveNovelByMembers(repository, novel, contents);
        // A note left behind does no harm: a work whose structure was saved is kept.
        await noteImportEnded(key, novel.id).catch((error: unknown) => console.warn(UNFINISHED_IMPORT_WARNING, error));
        return saved;
      }
      const step: CacheStep = async (cache, copy) => {
        if (copy.exists()) await cache.saveNovel(novel);
        else copy.write({ ...emptyLibraryState(), novels: [novel], currentNovelId: novel.id });
      };
      await cacheFirst(step, () => send('PUT', `/sync/novels/${pathId(novel.id)}`, { novel }));
    },

    renameNovel(novel) {
      return cacheFirst((cache) => cache.renameNovel(novel), () => send('PUT', `/sync/novels/${pathId(novel.id)}`, { novel }));
    },

    async deleteNovel(novel) {
      await cloudFirst(() => send('DELETE', `/sync/novels/${pathId(novel.id)}`), (cache) => cache.deleteNovel(novel));
      // An import undone, or removed after a crash, is not unfinished any more.
      await noteImportEnded(key, novel.id).catch((error: unknown) => console.warn(UNFINISHED_IMPORT_WARNING, error));
    },

    async loadLibrarySummaries(language, known) {
      return (await opened).cache.loadLibrarySummaries(language, known);
    },

    saveBookshelfPreferences(preferences) {
      return cacheFirst(
        (cache) => cache.saveBookshelfPreferences(preferences),
        () => putSettings({ bookshelfPreferences: normalizeBookshelfPreferences(preferences) }),
      );
    },

    saveInspirationCard(card) {
      return cloudFirst(() => send('PUT', `/sync/inspiration-cards/${pathId(card.id)}`, { card }), (cache) => cache.saveInspirationCard(card));
    },

    deleteInspirationCard(cardId) {
      return cloudFirst(() => send('DELETE', `/sync/inspiration-cards/${pathId(cardId)}`), (cache) => cache.deleteInspirationCard(cardId));
    },

    saveCurrentNovelId(novelId) {
      return cacheFirst((cache) => cache.saveCurrentNovelId(novelId), () => putSettings({ currentNovelId: novelId }));
    },

    async saveChapter(chapter: Chapter) {
      const stored = (await opened).copy;
      await cacheFirst(
        async (cache, copy) => {
          const base =
            copy.unsentCopies().get(chapter.id)?.baseUpdatedAt ??
            cloudStamps.get(chapter.id) ??
            copy.read().chapters.find((cached) => cached.id === chapter.id)?.updatedAt ??
            chapter.updatedAt;
          await cache.saveChapter(chapter);
          // Until the cloud has answered, the copy holds text the cloud lacks: no later read replaces it.
          copy.noteUnsent({ chapterId: chapter.id, novelId: chapter.novelId, content: chapter.content, baseUpdatedAt: base, stagedAt: chapter.updatedAt });
        },
        () => send('PUT', `/sync/chapters/${pathId(chapter.id)}`, { chapter }),
      );
      cloudStamps.set(chapter.id, chapter.updatedAt);
      // Stored with the next flush: a note left behind by a crash holds what the cloud holds, and goes at the next read.
      stored.noteSent(chapter.id, chapter.content);
      dropPendingDraft(chapter.id, chapter.content);
    },

    deleteChapter(chapterId) {
      return cacheFirst(
        async (cache, copy) => {
          await cache.deleteChapter(chapterId);
          copy.noteSent(chapterId);
        },
        () => send('DELETE', `/sync/chapters/${pathId(chapterId)}`),
      );
    },

    async saveNovelStructure(update) {
      let answer: NovelStructureSaved;
      try {
        answer = (await send('PUT', `/sync/novels/${pathId(update.novelId)}/structure`, update)) as NovelStructureSaved;
      } catch (error) {
        if (error instanceof BetaApiError && error.code === 'STRUCTURE_CONFLICT') throw new StructureConflictError(error.message);
        throw error;
      }
      const entries = new Map(update.chapters.map((entry) => [entry.id, entry]));
      await updateDocument((state) => ({
        ...state,
        volumes: [...state.volumes.filter((volume) => volume.novelId !== update.novelId), ...update.volumes],
        chapters: state.chapters.map((chapter) => {
          const entry = chapter.novelId === update.novelId ? entries.get(chapter.id) : undefined;
          return entry ? { ...chapter, volumeId: entry.volumeId, position: entry.position } : chapter;
        }),
        structureRevisions: { ...state.structureRevisions, [update.novelId]: revisionNumber(answer?.revision) },
      }));
      return answer;
    },

    saveCreativeData(data) {
      return cloudFirst(
        () => send('PUT', `/sync/novels/${pathId(data.novelId)}/creative-data`, { creativeData: data }),
        (cache) => cache.saveCreativeData(data),
      );
    },

    saveCharacters(characters) {
      return cacheFirst((cache) => cache.saveCharacters(characters), () => send('PUT', '/sync/characters', { characters }));
    },

    saveCurrentChapterId(chapterId, novelId) {
      return cacheFirst(
        (cache) => cache.saveCurrentChapterId(chapterId, novelId),
        () => putSettings({ currentChapterId: chapterId, currentChapterNovelId: novelId }),
      );
    },

    saveWritingRecord(record) {
      return cacheFirst((cache) => cache.saveWritingRecord(record), () => send('PUT', `/sync/writing-records/${pathId(record.id)}`, { record }));
    },

    saveWritingGoals(dailyWordGoal, monthlyWordGoal) {
      return cacheFirst((cache) => cache.saveWritingGoals(dailyWordGoal, monthlyWordGoal), () => putSettings({ dailyWordGoal, monthlyWordGoal }));
    },

    saveAiModelMode(mode) {
      return cacheFirst((cache) => cache.saveAiModelMode(mode), () => putSettings({ aiModelMode: mode }));
    },

    saveAiConfiguration(configuration) {
      return cacheFirst(
        (cache) => cache.saveAiConfiguration(configuration),
        () => putSettings({ aiConfiguration: normalizeAiConfiguration(configuration) }),
      );
    },

    saveProofreadingTerms(novelId, terms) {
      return cacheFirst(
        (cache) => cache.saveProofreadingTerms(novelId, terms),
        () => putSettings({ proofreadingNovelId: novelId, proofreadingTerms: terms }),
      );
    },

    saveParagraphIndent(novelId, enabled) {
      return cacheFirst(
        (cache) => cache.saveParagraphIndent(novelId, enabled),
        () => putSettings({ paragraphIndentNovelId: novelId, paragraphIndentEnabled: enabled }),
      );
    },

    async prepareForRelocation() {
      // The cloud library does not move with the database.
    },
  };
  return repository;
}
