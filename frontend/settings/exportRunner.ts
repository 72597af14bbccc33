// What the export buttons of the settings dialog do: flush the editor, gather the novel (or, for the
// all-works backup, load every novel from the repository) and hand it to the export.
import type { SaveOutcome, SettingsExports } from '../export';
import type { InterfaceLanguage } from '../i18n/language';
import { translate, type MessageKey } from '../i18n/translate';
import type { LibraryStore } from '../store';
import type { NovelRepository } from '../storage/repository';

export type NovelExportKind = 'text' | 'markdown' | 'word' | 'backup';
export type ExportKind = NovelExportKind | 'all';

export interface ExportServices {
  flushEditorSave(): Promise<void>;
  store(): Pick<
    LibraryStore,
    'novels' | 'currentNovelId' | 'chapters' | 'volumes' | 'structureRevision' | 'creativeData' | 'flushCreativeData'
  >;
  repository(): Promise<NovelRepository>;
  exports: SettingsExports;
}

const noNovel = (language: InterfaceLanguage) => new Error(translate('settings.exportNoNovel', {}, language));

export async function exportCurrentNovel(kind: NovelExportKind, services: ExportServices, language: InterfaceLanguage): Promise<SaveOutcome> {
  // The chapter being typed is saved first.
  await services.flushEditorSave();
  const state = services.store();
  const novel = state.novels.find((candidate) => candidate.id === state.currentNovelId);
  if (!novel) throw noNovel(language);
  return services.exports[kind]({
    novel,
    chapters: state.chapters.filter((chapter) => chapter.novelId === novel.id),
    volumes: state.volumes.filter((volume) => volume.novelId === novel.id),
    language,
    structureRevision: state.structureRevision,
    creativeData: state.creativeData,
  });
}

/** Reads the whole library from the repository, not the store, so every novel comes with its chapters. */
export async function backUpAllWorks(services: ExportServices, language: InterfaceLanguage): Promise<SaveOutcome> {
  await services.flushEditorSave();
  await services.store().flushCreativeData();
  const repository = await services.repository();
  const library = await repository.load();
  if (!library || library.novels.length === 0) throw noNovel(language);
  const novels = await Promise.all(
    library.novels.map(async (novel) => {
      const payload = await repository.loadNovel(novel.id);
      return {
        novel,
        chapters: payload.chapters,
        volumes: payload.volumes,
        structureRevision: payload.structureRevision,
        creativeData: payload.creativeData,
      };
    }),
  );
  return services.exports.allWorks({
    currentNovelId: library.currentNovelId,
    novels,
    writingRecords: library.writingRecords,
    characters: library.characters,
    dailyWordGoal: library.dailyWordGoal,
    monthlyWordGoal: library.monthlyWordGoal,
    proofreadingTermsByNovel: library.proofreadingTermsByNovel,
    paragraphIndentByNovel: library.paragraphIndentByNovel,
    bookshelfPreferences: library.bookshelfPreferences,
    inspirationCards: library.inspirationCards,
  });
}

/** The green line after an export answered. */
export function exportResultKey(kind: ExportKind, outcome: SaveOutcome): MessageKey {
  if (outcome.status === 'cancelled') return 'settings.exportCancelled';
  if (outcome.method === 'native') return kind === 'all' ? 'settings.exportAllSavedNative' : 'settings.exportSavedNative';
  return kind === 'all' ? 'settings.exportAllReady' : 'settings.exportReady';
}
