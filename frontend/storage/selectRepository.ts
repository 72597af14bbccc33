// Picks one repository per page and signed-in user, by the storage mode of the build.
import { isCloudMode } from '../config/build';
import { CloudRepository } from '../cloud/cloudRepository';
import { isDesktopHost } from '../host/invoke';
import { deviceStorage } from './deviceStorage';
import { LIBRARY_STORAGE_KEY } from './libraryDocument';
import { createLocalStorageRepository } from './localStorageRepository';
import type { NovelRepository } from './repository';
import { cloudCacheKey, getRepositoryUser, replaceRepositoryUser } from './repositoryUser';

export { cloudCacheKey, getRepositoryUser };

export const SQLITE_FALLBACK_WARNING = 'SQLite 初始化失败，已切换到 localStorage。';

let selected: Promise<NovelRepository> | null = null;

async function chooseRepository(): Promise<NovelRepository> {
  if (isCloudMode) return CloudRepository();
  if (isDesktopHost()) {
    try {
      const { SqliteRepository } = await import('./sqliteRepository');
      return await SqliteRepository();
    } catch (error) {
      console.warn(SQLITE_FALLBACK_WARNING, error);
    }
  }
  return createLocalStorageRepository(LIBRARY_STORAGE_KEY);
}

/** Every caller gets the same pending or settled answer until the user changes or the caches are reset. */
export function selectRepository(): Promise<NovelRepository> {
  selected ??= chooseRepository();
  return selected;
}

export function setRepositoryUser(userId: string | null | undefined): void {
  if (replaceRepositoryUser(userId)) selected = null;
}

export async function prepareRepositoryForRelocation(): Promise<void> {
  const repository = await selectRepository();
  await repository.prepareForRelocation();
}

export function resetLibraryCaches(): void {
  const storage = deviceStorage();
  const user = getRepositoryUser();
  try {
    if (user !== null) storage?.removeItem(cloudCacheKey(user));
    storage?.removeItem(LIBRARY_STORAGE_KEY);
  } catch {
    // storage that refuses removal keeps its copies; the selection is still forgotten
  }
  selected = null;
}

// The names the cloud sync code uses for the same two operations.
export const setCloudCacheUser = setRepositoryUser;
export const clearCloudCache = resetLibraryCaches;
