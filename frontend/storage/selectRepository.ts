// Keeps one repository per page and signed-in user. The local edition's is chosen here: tamsel.db
// through the host, or the page's storage when the host is absent or the database cannot be opened.
// The cloud edition chooses its own through `selectRepositoryBy`.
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

const SQLITE_FALLBACK_WARNING = 'SQLite 初始化失败，已切换到 localStorage。';

/** What the writer is told when the library opens in the page's storage instead of tamsel.db. */
function sqliteFallbackNotice(error: unknown): string {
  const reason = error instanceof Error && error.message.trim() !== '' ? error.message.trim() : String(error);
  return pickText(
    `无法打开作品库数据库 tamsel.db（${reason}）。本次打开的作品库保存在本窗口的页面存储中，不在 tamsel.db 里：下次 tamsel.db 能打开时，现在写下的内容不会出现在作品库中。请关闭塔姆塞，检查数据库后再继续写作。`,
    `The library database tamsel.db could not be opened (${reason}). For this session the library is kept in the page's own storage, not in tamsel.db: once tamsel.db opens again, what you write now will not be in your library. Close Tamsel and check the database before you go on writing.`,
  );
}

let selected: { choose: () => Promise<NovelRepository>; answer: Promise<NovelRepository> } | null = null;

async function chooseLocalRepository(): Promise<NovelRepository> {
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
export function selectRepositoryBy(choose: () => Promise<NovelRepository>): Promise<NovelRepository> {
  if (selected?.choose !== choose) selected = { choose, answer: choose() };
  return selected.answer;
}

/** The local edition's repository. */
export function selectRepository(): Promise<NovelRepository> {
  return selectRepositoryBy(chooseLocalRepository);
}

export function setRepositoryUser(userId: string | null | undefined): void {
  if (replaceRepositoryUser(userId)) selected = null;
}

/** Lets the repository in use let go of the database before the host moves it (none chosen holds none). */
export async function prepareRepositoryForRelocation(): Promise<void> {
  if (selected === null) return;
  const repository = await selected.answer;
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
