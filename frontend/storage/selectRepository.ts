// Picks one repository per page and signed-in user, by the storage mode of the build.
import { isCloudMode } from '../config/build';
import { deleteCloudCache } from '../cloud/cloudCache';
import { CloudRepository } from '../cloud/cloudRepository';
import { isDesktopHost } from '../host/invoke';
import { pickText } from '../i18n/language';
import { deviceStorage } from './deviceStorage';
import { LIBRARY_STORAGE_KEY } from './libraryDocument';
import { createLocalStorageRepository } from './localStorageRepository';
import type { NovelRepository } from './repository';
import { SqliteRepository } from './sqliteRepository';
import { cloudCacheKey, getRepositoryUser, replaceRepositoryUser } from './repositoryUser';
import { reportStorageNotice } from './storageNotices';

export { cloudCacheKey, getRepositoryUser };

export const SQLITE_FALLBACK_WARNING = 'SQLite 初始化失败，已切换到 localStorage。';

/** What the writer is told when the library opens in the page's storage instead of tamsel.db. */
export function sqliteFallbackNotice(error: unknown): string {
  const reason = error instanceof Error && error.message.trim() !== '' ? error.message.trim() : String(error);
  return pickText(
    `无法打开作品库数据库 tamsel.db（${reason}）。本次打开的作品库保存在本窗口的页面存储中，不在 tamsel.db 里：下次 tamsel.db 能打开时，现在写下的内容不会出现在作品库中。请关闭塔姆塞，检查数据库后再继续写作。`,
    `The library database tamsel.db could not be opened (${reason}). For this session the library is kept in the page's own storage, not in tamsel.db: once tamsel.db opens again, what you write now will not be in your library. Close Tamsel and check the database before you go on writing.`,
  );
}

let selected: Promise<NovelRepository> | null = null;

async function chooseRepository(): Promise<NovelRepository> {
  if (isCloudMode) return CloudRepository();
  if (isDesktopHost()) {
    try {
      return await SqliteRepository();
    } catch (error) {
      console.warn(SQLITE_FALLBACK_WARNING, error);
      reportStorageNotice({ message: sqliteFallbackNotice(error), lasting: true });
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

export const setCloudCacheUser = setRepositoryUser;

/** After an account deletion: the user's cloud cache (kept in IndexedDB) and the plain library key go. */
export async function clearCloudCache(): Promise<void> {
  const user = getRepositoryUser();
  resetLibraryCaches();
  if (user !== null) await deleteCloudCache(cloudCacheKey(user));
}
