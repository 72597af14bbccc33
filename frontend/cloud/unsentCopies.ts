// Which chapter texts the signed-in writer's device copy holds that the cloud lacks: the repository
// that keeps them says so here, for the store's question whether a text waiting for the service is
// safe on the device even where its draft was pushed out of the twelve.
import type { UnsentChapterCopy } from './cloudCache';

let source: (() => ReadonlyMap<string, UnsentChapterCopy>) | null = null;

export function readUnsentCopiesFrom(next: (() => ReadonlyMap<string, UnsentChapterCopy>) | null): void {
  source = next;
}

/** The device copy holds exactly this text of the chapter, waiting for the service. */
export function deviceCopyHolds(chapterId: string, content: string): boolean {
  return source?.().get(chapterId)?.content === content;
}
