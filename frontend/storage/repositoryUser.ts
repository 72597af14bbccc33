// The signed-in user whose library the selected repository serves (null when nobody is signed in).

let repositoryUser: string | null = null;

function normalizeRepositoryUserId(userId: unknown): string | null {
  const text = userId === null || userId === undefined ? '' : String(userId).trim();
  return text === '' ? null : text;
}

export function getRepositoryUser(): string | null {
  return repositoryUser;
}

/** Answers whether the user changed. */
export function replaceRepositoryUser(userId: unknown): boolean {
  const next = normalizeRepositoryUserId(userId);
  if (next === repositoryUser) return false;
  repositoryUser = next;
  return true;
}

const CLOUD_CACHE_USER_MISSING = '登录状态尚未完成，无法打开云端作品缓存。';

/** The per-user cloud cache key: tamsel-novel-v2:cloud:<percent-encoded user id>. */
export function cloudCacheKey(userId: unknown): string {
  const id = normalizeRepositoryUserId(userId);
  if (id === null) throw new Error(CLOUD_CACHE_USER_MISSING);
  return `tamsel-novel-v2:cloud:${encodeURIComponent(id)}`;
}
