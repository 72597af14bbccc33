// The library's first load may begin before the store's start asks for it (in local mode the page
// asks as soon as its scripts have run, while the loading screen is being drawn), so the host reads
// the rows meanwhile. The start takes that one load, or begins it when nothing has.
import type { LibraryState, NovelRepository } from '../storage/repository';

export interface FirstLoad {
  repository: NovelRepository;
  loaded: Promise<LibraryState | null>;
}

export interface FirstLoadStarter {
  /** Begins the load unless it has begun. */
  start(): Promise<FirstLoad>;
  /** The load begun by `start`, or a new one; afterwards nothing here holds on to it. */
  take(): Promise<FirstLoad>;
}

export function firstLoadStarter(repository: () => Promise<NovelRepository>): FirstLoadStarter {
  let started: Promise<FirstLoad> | null = null;
  const start = (): Promise<FirstLoad> => {
    started ??= repository().then((opened) => {
      const loaded = opened.load();
      // Its failure reaches the start, which awaits it; until then it is not left unhandled.
      loaded.catch(() => undefined);
      return { repository: opened, loaded };
    });
    return started;
  };
  return {
    start,
    take() {
      const load = start();
      // The library it answers is the store's once taken: not kept here as well.
      started = null;
      return load;
    },
  };
}
