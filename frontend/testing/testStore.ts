// A library store over a test repository, with its own flush target and services.
import { emptyLibraryState, LIBRARY_STORAGE_KEY, writeLibraryDocument } from '../storage/libraryDocument';
import type { LibraryState } from '../storage/repository';
import type { FakeStorage } from './testStorage';
import { createChapterRecord, createNovelRecord } from '../model/constructors';
import type { Chapter, Novel, Volume } from '../model/records';
import { createLibraryStore } from '../store/createLibraryStore';
import type { LibraryStoreFeatureOverrides } from '../store/services';
import type { TestRepository } from './testRepository';

export function createTestStore(repository: TestRepository, overrides: LibraryStoreFeatureOverrides = {}) {
  const flushTarget = new EventTarget();
  // One answer, as the page's repository selector gives: writes reach it in the step they are made.
  const answer = Promise.resolve(repository.repository);
  const instance = createLibraryStore({ services: { ...overrides, repository: () => answer }, flushTarget });
  return {
    store: instance.useLibraryStore,
    state: () => instance.useLibraryStore.getState(),
    flushEditorSave: instance.flushEditorSave,
    startLoading: instance.startLoading,
    flushTarget,
  };
}

export type TestStore = ReturnType<typeof createTestStore>;

export function seedLibrary(storage: FakeStorage, library: Partial<LibraryState>, key = LIBRARY_STORAGE_KEY): void {
  writeLibraryDocument({ ...emptyLibraryState(), ...library }, key, storage);
}

/** Seeds the library, starts a store over it and forgets the calls the start made. */
export async function startTestStore(
  repository: TestRepository,
  library: Partial<LibraryState>,
  overrides: LibraryStoreFeatureOverrides = {},
): Promise<TestStore> {
  seedLibrary(repository.storage, library);
  const test = createTestStore(repository, overrides);
  await test.state().initialize();
  repository.calls.length = 0;
  return test;
}

export function novel(id: string, name = id, projectType: Novel['projectType'] = 'novel'): Novel {
  return { ...createNovelRecord(name, [], projectType), id, folderName: name };
}

export function chapter(id: string, novelId: string, position: number, volumeId: string | null = null, content = ''): Chapter {
  return { ...createChapterRecord(id, novelId, volumeId, position), id, content };
}

export function volume(id: string, novelId: string, position: number): Volume {
  const time = new Date().toISOString();
  return { id, novelId, title: id, position, createdAt: time, updatedAt: time };
}

/** The open work's order as [id, volumeId, position] rows. */
export function orderOf(chapters: readonly Chapter[]): [string, string | null, number][] {
  return chapters.map((entry) => [entry.id, entry.volumeId, entry.position]);
}
