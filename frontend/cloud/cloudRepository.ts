// The cloud repository of cloud mode, made for the current repository user.
import { cloudCacheKey, getRepositoryUser } from '../storage/repositoryUser';
import type { NovelRepository } from '../storage/repository';

export function CloudRepository(): NovelRepository {
  // Without a signed-in user there is no cache to open; this error stays selected until the user changes.
  cloudCacheKey(getRepositoryUser());
  throw new Error('云端作品库尚未接入。');
}
