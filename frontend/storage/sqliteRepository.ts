// The SQLite repository of local mode. Until it is built, opening it fails and the selector
// falls back to the local-storage repository.
import type { NovelRepository } from './repository';

export async function SqliteRepository(): Promise<NovelRepository> {
  throw new Error('SQLite 作品库尚未接入。');
}
