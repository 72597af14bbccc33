// A repository for store tests: the local-storage repository on a fake storage, whose calls can be
// held until the test lets them land, made to fail, or replaced.
import { afterEach, beforeEach, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { LIBRARY_STORAGE_KEY, readLibraryDocument } from '../storage/libraryDocument';
import { createLocalStorageRepository } from '../storage/localStorageRepository';
import type { Novel } from '../model/records';
import { saveNovelByMembers } from '../storage/newNovelByMembers';
import type { NewNovelContents, NovelRepository, RepositoryKind } from '../storage/repository';
import { FakeStorage } from './testStorage';

type Member = Exclude<keyof NovelRepository, 'kind'>;
type Failure = (args: unknown[], callIndex: number) => unknown;

interface RepositoryCall {
  method: Member;
  /** A copy taken when the call was made. */
  args: unknown[];
}

interface HeldCall extends RepositoryCall {
  /** Lets the call reach the storage now; resolves when it has. */
  release(): Promise<void>;
  fail(error: unknown): void;
}

const members: Member[] = [
  'load',
  'loadNovel',
  'saveNovel',
  'renameNovel',
  'deleteNovel',
  'loadLibrarySummaries',
  'saveBookshelfPreferences',
  'saveInspirationCard',
  'deleteInspirationCard',
  'saveCurrentNovelId',
  'saveChapter',
  'deleteChapter',
  'saveNovelStructure',
  'saveCreativeData',
  'saveCharacters',
  'saveCurrentChapterId',
  'saveWritingRecord',
  'saveWritingGoals',
  'saveAiModelMode',
  'saveAiConfiguration',
  'saveProofreadingTerms',
  'saveParagraphIndent',
  'prepareForRelocation',
];

/** A call's arguments as a copy can hold them: the callbacks in an argument object are left out. */
function withoutFunctions(value: unknown): unknown {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return value;
  return Object.fromEntries(Object.entries(value).filter(([, member]) => typeof member !== 'function'));
}

export function createTestRepository(options: { storage?: FakeStorage; key?: string; kind?: RepositoryKind } = {}) {
  const storage = options.storage ?? new FakeStorage();
  const key = options.key ?? LIBRARY_STORAGE_KEY;
  const inner = createLocalStorageRepository(key, () => storage) as unknown as Record<Member, (...args: unknown[]) => Promise<unknown>>;
  const calls: RepositoryCall[] = [];
  const held = new Set<Member>();
  const waiting: HeldCall[] = [];
  const failures = new Map<Member, Failure>();
  const replaced = new Map<Member, (...args: unknown[]) => Promise<unknown>>();
  const counts = new Map<Member, number>();

  const repository = { kind: options.kind ?? 'localStorage' } as Record<string, unknown>;
  for (const method of members) {
    repository[method] = (...args: unknown[]) => {
      const callIndex = counts.get(method) ?? 0;
      counts.set(method, callIndex + 1);
      const call: RepositoryCall = { method, args: structuredClone(args.map(withoutFunctions)) };
      calls.push(call);
      const run = () => {
        const failure = failures.get(method)?.(args, callIndex);
        if (failure !== undefined) return Promise.reject(failure);
        return (replaced.get(method) ?? inner[method])(...args);
      };
      if (!held.has(method)) return run();
      return new Promise((resolve, reject) => {
        const heldCall: HeldCall = {
          ...call,
          release: async () => {
            waiting.splice(waiting.indexOf(heldCall), 1);
            await run().then(resolve, reject);
          },
          fail: (error) => {
            waiting.splice(waiting.indexOf(heldCall), 1);
            reject(error);
          },
        };
        waiting.push(heldCall);
      });
    };
  }

  return {
    repository: repository as unknown as NovelRepository,
    /** The storage-backed repository underneath, for replacements that build on it. */
    inner: inner as unknown as NovelRepository,
    storage,
    calls,
    callsOf: (method: Member) => calls.filter((call) => call.method === method),
    /** Later calls of these members wait for `release` or `fail`. */
    hold: (...methods: Member[]) => methods.forEach((method) => held.add(method)),
    unhold: (...methods: Member[]) => methods.forEach((method) => held.delete(method)),
    held: (method?: Member) => waiting.filter((call) => method === undefined || call.method === method),
    /** Calls of that member fail with what the function answers (undefined: the call goes through). */
    failOn: (method: Member, failure: Failure) => failures.set(method, failure),
    succeed: (method: Member) => failures.delete(method),
    replace: (method: Member, implementation: (...args: unknown[]) => Promise<unknown>) => replaced.set(method, implementation),
    /** A new work with its contents is stored member by member, as the cloud repository stores it. */
    storeNewWorksPiecewise: () =>
      replaced.set('saveNovel', (novel, contents) =>
        contents
          ? saveNovelByMembers(repository as unknown as NovelRepository, novel as Novel, contents as NewNovelContents)
          : inner.saveNovel(novel),
      ),
    /** The library as stored now. */
    stored: () => readLibraryDocument(key, storage),
  };
}

export type TestRepository = ReturnType<typeof createTestRepository>;

/**
 * Every test of the file on fake timers with a repository of its own, handed to `assign`; after
 * each, real timers, no mocks and the Chinese interface again.
 */
export function freshTestRepositoryEachTest(assign: (repository: TestRepository) => void): void {
  beforeEach(() => {
    vi.useFakeTimers();
    assign(createTestRepository());
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    setCurrentLanguage('zh-CN');
  });
}

/** Lets every pending promise callback run. */
export async function settle(rounds = 50): Promise<void> {
  for (let round = 0; round < rounds; round += 1) await Promise.resolve();
}
