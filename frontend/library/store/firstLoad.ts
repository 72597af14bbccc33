// The library's first load may begin before the store's start asks for it (in local mode the page
// asks as soon as its scripts have run, while the loading screen is being drawn), so the host reads
// the rows meanwhile. Whichever comes first starts it; the start takes that one load.
import type { LibraryState, NovelRepository } from '../../storage/repository';

export interface FirstLoad {
  repository: NovelRepository;
  loaded: Promise<LibraryState | null>;
}

/** A function that starts the first load on its first call and answers that same load on every call. */
export function firstLoadOnce(repository: () => Promise<NovelRepository>): () => Promise<FirstLoad> {
  let started: Promise<FirstLoad> | null = null;
  return () => {
    started ??= repository().then((opened) => {
      const loaded = opened.load();
      // Its failure reaches the start, which awaits it; until then it is not left unhandled.
      loaded.catch(() => undefined);
      return { repository: opened, loaded };
    });
    return started;
  };
}
