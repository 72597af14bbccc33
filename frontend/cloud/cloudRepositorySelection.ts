// The cloud edition's repository: one per page and signed-in user, as the local edition's.
import { cloudCacheKey, getRepositoryUser, resetLibraryCaches, selectRepositoryBy } from '../storage/selectRepository';
import type { NovelRepository } from '../storage/repository';
import { deleteCloudCache } from './cloudCache';
import { CloudRepository } from './cloudRepository';

const chooseCloudRepository = (): Promise<NovelRepository> => CloudRepository();

export function selectCloudRepository(): Promise<NovelRepository> {
  return selectRepositoryBy(chooseCloudRepository);
}

/** After an account deletion: the user's cloud cache (kept in IndexedDB) and the plain library key go. */
export async function clearCloudCache(): Promise<void> {
  const user = getRepositoryUser();
  resetLibraryCaches();
  if (user !== null) await deleteCloudCache(cloudCacheKey(user));
}
