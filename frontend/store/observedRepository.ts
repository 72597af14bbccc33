// The page's repository as the store uses it: the same members, and a word to the store whenever the
// library took a write, since a storage that takes writes again can take what waits for a retry.
// The whole save path: docs/save-path.md.
import type { NovelRepository } from '../storage/repository';

const WRITE_MEMBER = /^(save|delete|rename)/;

/** `startedAt`: when the write was asked for (Date.now). */
type OnWritten = (startedAt: number) => void;

function observed(repository: NovelRepository, onWritten: OnWritten): NovelRepository {
  const wrapped = new Map<PropertyKey, unknown>();
  return new Proxy(repository, {
    get(target, member, receiver) {
      const value: unknown = Reflect.get(target, member, receiver);
      if (typeof value !== 'function' || typeof member !== 'string' || !WRITE_MEMBER.test(member)) return value;
      if (!wrapped.has(member)) {
        const write = value as (...args: unknown[]) => Promise<unknown>;
        wrapped.set(member, async (...args: unknown[]) => {
          const startedAt = Date.now();
          const answer = await write.apply(target, args);
          // After the caller has taken the answer: a chapter's own write is settled first.
          setTimeout(() => onWritten(startedAt), 0);
          return answer;
        });
      }
      return wrapped.get(member);
    },
  });
}

/** Each answer of `repository()` observed once: the same answer gives the same observed repository. */
export function observeWrites(repository: () => Promise<NovelRepository>, onWritten: OnWritten): () => Promise<NovelRepository> {
  let last: { answer: Promise<NovelRepository>; observed: Promise<NovelRepository> } | null = null;
  return () => {
    const answer = repository();
    if (last?.answer !== answer) last = { answer, observed: answer.then((opened) => observed(opened, onWritten)) };
    return last.observed;
  };
}
