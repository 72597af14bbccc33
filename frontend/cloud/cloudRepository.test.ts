import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultAiConfiguration } from '../model/aiConfiguration';
import type { Chapter } from '../model/records';
import { emptyLibraryState } from '../storage/libraryDocument';
import { StructureConflictError, type NovelRepository } from '../storage/repository';
import { replaceRepositoryUser } from '../storage/repositoryUser';
import { installCloudHost, removeCloudHost, servicePath, type CloudCall, type CloudHostReply } from '../testing/cloudHost';
import { testChapter, testNovel } from '../testing/testRecords';
import { openCloudCache } from './cloudCache';
import { CloudRepository } from './cloudRepository';
import { PENDING_DRAFTS_KEY, PENDING_DRAFT_LIMIT, setPendingDraftUser, stagePendingDraft, takePendingDraftSummary, takeRestoredDrafts } from './pendingDrafts';
import { deviceCopyHolds } from './unsentCopies';
import { listenToStorageNotices, type StorageNotice } from '../storage/storageNotices';
import { noteImportBegun, unfinishedImportsOf } from './unfinishedImports';

const novel = testNovel('novel-a', '长夜');
const chapter: Chapter = { ...testChapter('chapter-1', '第一章', null, 0, '<p>云端</p>'), updatedAt: '2026-01-01T00:00:00.000Z' };
const cloudLibrary = () => ({ ...emptyLibraryState(), novels: [novel], chapters: [chapter], currentNovelId: 'novel-a' });

let userCounter = 0;
let user = '';
let route: (call: CloudCall) => CloudHostReply;
let host: ReturnType<typeof installCloudHost>;
const ok = (body: unknown = { ok: true }): CloudHostReply => ({ status: 200, body });
const offline: CloudHostReply = { error: { code: 'CLOUD_CONNECTION_FAILED', message: '无法连接云端服务，请检查网络后重试。' } };

beforeEach(() => {
  // A fresh user per test: each has its own cache document.
  userCounter += 1;
  user = `user/${userCounter} 甲`;
  replaceRepositoryUser(user);
  setPendingDraftUser(user);
  localStorage.clear();
  route = () => ok();
  host = installCloudHost((call) => route(call));
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  removeCloudHost();
  replaceRepositoryUser(null);
  setPendingDraftUser(null);
  vi.restoreAllMocks();
});

const cacheKey = () => `tamsel-novel-v2:cloud:${encodeURIComponent(user)}`;

/** The copy as a new page would find it on the device. */
async function cachedDocument() {
  const copy = await openCloudCache(cacheKey());
  return copy.exists() ? copy.read() : null;
}

describe('the cache key and creation', () => {
  it('percent-encodes the user id and fails without a user', async () => {
    expect(cacheKey()).toMatch(/^tamsel-novel-v2:cloud:user%2F\d+%20%E7%94%B2$/);
    replaceRepositoryUser('  ');
    await expect(CloudRepository()).rejects.toThrow('登录状态尚未完成，无法打开云端作品缓存。');
  });

  it('two users never share a cache document', async () => {
    route = (call) => (servicePath(call) === '/sync/bootstrap' ? ok({ data: cloudLibrary() }) : ok());
    await (await CloudRepository()).load();
    replaceRepositoryUser('someone else');
    route = () => offline;
    // The other user finds no copy to fall back on.
    await expect((await CloudRepository()).load()).rejects.toThrow('无法连接云端服务');
  });
});

describe('load', () => {
  it('null data answers null and leaves the cache alone; saveNovel then starts the document', async () => {
    route = (call) => (servicePath(call) === '/sync/bootstrap' ? ok({ data: null }) : ok());
    const repository = await CloudRepository();
    expect(await repository.load()).toBeNull();
    expect(await cachedDocument()).toBeNull();
    await repository.saveNovel(novel);
    expect((await cachedDocument())?.novels.map((stored) => stored.id)).toEqual(['novel-a']);
    expect((await cachedDocument())?.currentNovelId).toBe('novel-a');
  });

  it('offline opens the cached copy with a warning, and fails without one', async () => {
    route = () => offline;
    await expect((await CloudRepository()).load()).rejects.toMatchObject({ name: 'NativeApiError', code: 'CLOUD_CONNECTION_FAILED' });
    route = (call) => (servicePath(call) === '/sync/bootstrap' ? ok({ data: cloudLibrary() }) : ok());
    expect((await (await CloudRepository()).load())?.chapters.map((stored) => stored.content)).toEqual(['<p>云端</p>']);
    route = () => offline;
    const loaded = await (await CloudRepository()).load();
    expect(loaded?.chapters.map((stored) => stored.content)).toEqual(['<p>云端</p>']);
    expect(console.warn).toHaveBeenCalledWith('云端暂时不可用，已打开当前设备上的缓存副本。', expect.anything());
  });

  it('applies pending drafts before the copy is written', async () => {
    stagePendingDraft({ novelId: 'novel-a', chapterId: 'chapter-1', content: '<p>本机</p>', baseUpdatedAt: chapter.updatedAt, stagedAt: '2026-01-02T00:00:00.000Z' });
    route = (call) => (servicePath(call) === '/sync/bootstrap' ? ok({ data: cloudLibrary() }) : ok());
    const loaded = await (await CloudRepository()).load();
    expect(loaded?.chapters[0]?.content).toBe('<p>本机</p>');
    expect((await cachedDocument())?.chapters[0]?.content).toBe('<p>本机</p>');
  });
});

describe('loadNovel', () => {
  it('fills the defaults, updates the copy, and falls back to the copy or an empty payload', async () => {
    route = (call) => (servicePath(call) === '/sync/novels/novel-a' ? ok({ chapters: [chapter], structureRevision: '3' }) : ok());
    const repository = await CloudRepository();
    await repository.saveNovel(novel);
    expect(await repository.loadNovel('novel-a')).toMatchObject({ chapters: [chapter], volumes: [], structureRevision: 0, creativeData: null, currentChapterId: null });
    route = () => offline;
    expect((await repository.loadNovel('novel-a')).chapters).toEqual([chapter]);
    expect(await repository.loadNovel('novel-unknown')).toEqual({ chapters: [], volumes: [], structureRevision: 0, creativeData: null, currentChapterId: null });
    expect(console.warn).toHaveBeenCalledWith('云端小说读取失败，已使用当前设备缓存。', expect.anything());
  });
});

describe('saveNovelStructure', () => {
  it('maps a refused revision to StructureConflictError and leaves the cached revision', async () => {
    const repository = await CloudRepository();
    await repository.saveNovel(novel);
    route = () => ({ status: 409, body: { error: '小说目录已在另一台设备更新，请刷新后重试。', code: 'STRUCTURE_CONFLICT' } });
    const update = { novelId: 'novel-a', expectedRevision: 0, volumes: [], chapters: [] };
    const refused = await repository.saveNovelStructure(update).catch((error: unknown) => error);
    expect(refused).toBeInstanceOf(StructureConflictError);
    expect((refused as Error).message).toBe('小说目录已在另一台设备更新，请刷新后重试。');
    route = () => ({ status: 500, body: { error: 'x', code: 'OTHER' } });
    await expect(repository.saveNovelStructure(update)).rejects.toMatchObject({ name: 'BetaApiError' });
    expect((await cachedDocument())?.structureRevisions['novel-a']).toBeUndefined();
    route = () => ok({ revision: 4, updatedAt: '2026-01-01T00:00:00.000Z' });
    await expect(repository.saveNovelStructure(update)).resolves.toEqual({ revision: 4, updatedAt: '2026-01-01T00:00:00.000Z' });
    expect((await cachedDocument())?.structureRevisions['novel-a']).toBe(4);
  });
});

describe('saveChapter and pending drafts', () => {
  it('a failed PUT keeps the draft, a save of newer text keeps it, an exact save drops it', async () => {
    const repository = await CloudRepository();
    const stage = (content: string) =>
      stagePendingDraft({ novelId: 'novel-a', chapterId: 'chapter-1', content, baseUpdatedAt: chapter.updatedAt });
    const draftTexts = () => (JSON.parse(localStorage.getItem(PENDING_DRAFTS_KEY) ?? '{"entries":[]}') as { entries: { content: string }[] }).entries.map((entry) => entry.content);
    stage('<p>a</p>');
    route = () => offline;
    await expect(repository.saveChapter({ ...chapter, content: '<p>a</p>' })).rejects.toThrow();
    expect(draftTexts()).toEqual(['<p>a</p>']);
    route = () => ok();
    stage('<p>ab</p>');
    await repository.saveChapter({ ...chapter, content: '<p>a</p>' });
    expect(draftTexts()).toEqual(['<p>ab</p>']);
    await repository.saveChapter({ ...chapter, content: '<p>ab</p>' });
    expect(draftTexts()).toEqual([]);
  });
});

describe('more chapters waiting than drafts are kept', () => {
  const chapters = Array.from({ length: PENDING_DRAFT_LIMIT + 3 }, (_, n): Chapter => ({
    ...testChapter(`chapter-${n}`, `第${n + 1}章`, null, n, '<p>云端</p>'),
    updatedAt: '2026-01-01T00:00:00.000Z',
  }));
  const library = () => ({ ...emptyLibraryState(), novels: [novel], chapters, currentNovelId: 'novel-a' });
  const stagedAt = (n: number) => new Date(Date.UTC(2026, 0, 2, 0, n)).toISOString();

  /** Fifteen chapters typed during an outage: every draft staged and every save refused. */
  async function typeThroughAnOutage(repository: NovelRepository) {
    route = () => offline;
    for (const [n, stored] of chapters.entries()) {
      const content = `<p>断网时写的第${n + 1}章</p>`;
      stagePendingDraft({ novelId: 'novel-a', chapterId: stored.id, content, baseUpdatedAt: stored.updatedAt, stagedAt: stagedAt(n) });
      await expect(repository.saveChapter({ ...stored, content, updatedAt: stagedAt(n) })).rejects.toThrow();
    }
  }

  it('keeps the evicted texts in the device copy; the next start restores all of them instead of the cloud library', async () => {
    route = (call) => (servicePath(call) === '/sync/bootstrap' ? ok({ data: library() }) : ok());
    await (await CloudRepository()).load();
    const repository = await CloudRepository();
    await typeThroughAnOutage(repository);
    // Twelve drafts, the three oldest pushed out, yet the device still holds their text.
    expect(JSON.parse(localStorage.getItem(PENDING_DRAFTS_KEY) ?? '{}').entries).toHaveLength(PENDING_DRAFT_LIMIT);
    expect(deviceCopyHolds('chapter-0', '<p>断网时写的第1章</p>')).toBe(true);

    // The next start, with the service back.
    route = (call) => (servicePath(call) === '/sync/bootstrap' ? ok({ data: library() }) : ok());
    const next = await CloudRepository();
    const loaded = await next.load();
    expect(loaded?.chapters.map((stored) => stored.content)).toEqual(chapters.map((_, n) => `<p>断网时写的第${n + 1}章</p>`));
    expect(takeRestoredDrafts()).toHaveLength(chapters.length);
    expect(takePendingDraftSummary()).toEqual({ restored: chapters.length, conflicted: 0 });
  });

  it('an evicted text whose chapter changed elsewhere stays on the device as a conflict', async () => {
    route = (call) => (servicePath(call) === '/sync/bootstrap' ? ok({ data: library() }) : ok());
    await (await CloudRepository()).load();
    await typeThroughAnOutage(await CloudRepository());
    const changed = { ...library(), chapters: chapters.map((stored, n) => (n === 0 ? { ...stored, content: '<p>别处改过</p>', updatedAt: '2026-03-01T00:00:00.000Z' } : stored)) };
    route = (call) => (servicePath(call) === '/sync/bootstrap' ? ok({ data: changed }) : ok());
    const loaded = await (await CloudRepository()).load();
    expect(loaded?.chapters[0]?.content).toBe('<p>别处改过</p>');
    expect(takePendingDraftSummary()).toEqual({ restored: chapters.length - 1, conflicted: 1 });
    expect(deviceCopyHolds('chapter-0', '<p>断网时写的第1章</p>')).toBe(true);
  });

  it('a save that reaches the cloud takes the text off the device copy', async () => {
    route = (call) => (servicePath(call) === '/sync/bootstrap' ? ok({ data: library() }) : ok());
    const repository = await CloudRepository();
    await repository.load();
    await typeThroughAnOutage(repository);
    route = () => ok();
    await repository.saveChapter({ ...chapters[0]!, content: '<p>断网时写的第1章</p>', updatedAt: stagedAt(0) });
    expect(deviceCopyHolds('chapter-0', '<p>断网时写的第1章</p>')).toBe(false);
    expect(deviceCopyHolds('chapter-1', '<p>断网时写的第2章</p>')).toBe(true);
  });
});

type Case = [keyof NovelRepository, 'cache first' | 'cloud first', string, string, (repository: NovelRepository) => Promise<unknown>, unknown];
const card = { id: 'card/1', title: 't', content: 'c', tags: [], createdAt: 'x', updatedAt: 'x' };
const record = { id: 'writing-2026-01-01', date: '2026-01-01', words: 5, minutes: 0, updatedAt: 'x' };
const members: Case[] = [
  ['saveNovel', 'cache first', 'PUT', '/sync/novels/novel-a', (r) => r.saveNovel(novel), { novel }],
  ['renameNovel', 'cache first', 'PUT', '/sync/novels/novel-a', (r) => r.renameNovel(novel), { novel }],
  ['deleteNovel', 'cloud first', 'DELETE', '/sync/novels/novel-a', (r) => r.deleteNovel(novel), null],
  ['saveBookshelfPreferences', 'cache first', 'PUT', '/sync/settings', (r) => r.saveBookshelfPreferences({ sortMode: 'recent', pinnedNovelIds: ['n1', 'n1'] } as never), { bookshelfPreferences: { sortMode: 'recent', pinnedNovelIds: ['n1'] } }],
  ['saveInspirationCard', 'cloud first', 'PUT', '/sync/inspiration-cards/card%2F1', (r) => r.saveInspirationCard(card as never), { card }],
  ['deleteInspirationCard', 'cloud first', 'DELETE', '/sync/inspiration-cards/card%2F1', (r) => r.deleteInspirationCard('card/1'), null],
  ['saveCurrentNovelId', 'cache first', 'PUT', '/sync/settings', (r) => r.saveCurrentNovelId('novel-a'), { currentNovelId: 'novel-a' }],
  ['saveChapter', 'cache first', 'PUT', '/sync/chapters/chapter-1', (r) => r.saveChapter(chapter), { chapter }],
  ['deleteChapter', 'cache first', 'DELETE', '/sync/chapters/chapter-1', (r) => r.deleteChapter('chapter-1'), null],
  ['saveNovelStructure', 'cloud first', 'PUT', '/sync/novels/novel-a/structure', (r) => r.saveNovelStructure({ novelId: 'novel-a', expectedRevision: 0, volumes: [], chapters: [] }), { novelId: 'novel-a', expectedRevision: 0, volumes: [], chapters: [] }],
  ['saveCreativeData', 'cloud first', 'PUT', '/sync/novels/novel-a/creative-data', (r) => r.saveCreativeData({ novelId: 'novel-a' } as never), { creativeData: { novelId: 'novel-a' } }],
  ['saveCharacters', 'cache first', 'PUT', '/sync/characters', (r) => r.saveCharacters([]), { characters: [] }],
  ['saveCurrentChapterId', 'cache first', 'PUT', '/sync/settings', (r) => r.saveCurrentChapterId('chapter-1', 'novel-a'), { currentChapterId: 'chapter-1', currentChapterNovelId: 'novel-a' }],
  ['saveWritingRecord', 'cache first', 'PUT', '/sync/writing-records/writing-2026-01-01', (r) => r.saveWritingRecord(record as never), { record }],
  ['saveWritingGoals', 'cache first', 'PUT', '/sync/settings', (r) => r.saveWritingGoals(3000, 60000), { dailyWordGoal: 3000, monthlyWordGoal: 60000 }],
  ['saveAiModelMode', 'cache first', 'PUT', '/sync/settings', (r) => r.saveAiModelMode('quality' as never), { aiModelMode: 'quality' }],
  ['saveAiConfiguration', 'cache first', 'PUT', '/sync/settings', (r) => r.saveAiConfiguration(defaultAiConfiguration()), { aiConfiguration: defaultAiConfiguration() }],
  ['saveProofreadingTerms', 'cache first', 'PUT', '/sync/settings', (r) => r.saveProofreadingTerms('novel-a', ['甲']), { proofreadingNovelId: 'novel-a', proofreadingTerms: ['甲'] }],
  ['saveParagraphIndent', 'cache first', 'PUT', '/sync/settings', (r) => r.saveParagraphIndent('novel-a', true), { paragraphIndentNovelId: 'novel-a', paragraphIndentEnabled: true }],
];

/** Every write of the device's database is refused from now on, as on a full device. */
function refuseWrites() {
  vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(() => {
    throw new DOMException('full', 'QuotaExceededError');
  });
}

describe('member order', () => {
  it.each(members)('%s: %s, %s %s', async (_name, order, method, path, call, body) => {
    route = (request) => (servicePath(request) === '/sync/novels/novel-a/structure' ? ok({ revision: 1, updatedAt: 'now' }) : ok());
    const repository = await CloudRepository();
    refuseWrites();
    const outcome = await call(repository).then(
      () => 'resolved',
      () => 'rejected',
    );
    expect(outcome).toBe('rejected');
    if (order === 'cache first') expect(host.calls).toEqual([]);
    else expect(host.calls).toEqual([{ method, path: `/api${path}`, body }]);
  });

  it('a cloud-first member whose request fails leaves the copy unchanged', async () => {
    const repository = await CloudRepository();
    await repository.saveNovel(novel);
    const before = await cachedDocument();
    route = () => offline;
    await expect(repository.deleteNovel(novel)).rejects.toThrow();
    await expect(repository.saveInspirationCard(card as never)).rejects.toThrow();
    expect(await cachedDocument()).toEqual(before);
  });

  it('summaries and relocation never reach the cloud', async () => {
    const repository = await CloudRepository();
    await repository.loadLibrarySummaries('zh-CN');
    await repository.prepareForRelocation();
    expect(host.calls).toEqual([]);
  });
});

describe('an import, stored request by request', () => {
  const imported = testNovel('novel-new', '长夜（导入）');
  const importedChapters = Array.from({ length: 10 }, (_, index) =>
    testChapter(`new-${index}`, `第${index + 1}章`, null, index, `<p>${index}</p>`, 'novel-new'),
  );
  const contents = { volumes: [], chapters: importedChapters, paragraphIndent: true };
  /** The service's library: the one work, and the imported one as far as `chapters` of it arrived. */
  const withPartialImport = (chapters: number, structureRevision?: number) => ({
    ...cloudLibrary(),
    novels: [novel, imported],
    chapters: [chapter, ...importedChapters.slice(0, chapters)],
    structureRevisions: structureRevision === undefined ? {} : { 'novel-new': structureRevision },
  });
  const bootstrapWith = (data: unknown) => (call: CloudCall) => (servicePath(call) === '/sync/bootstrap' ? ok({ data }) : ok({ revision: 1, updatedAt: 'now' }));
  let notices: StorageNotice[];
  beforeEach(() => {
    notices = [];
    listenToStorageNotices((notice) => notices.push(notice));
  });

  it('notes the import on the device before its first request and forgets it after its last', async () => {
    route = bootstrapWith(cloudLibrary());
    const repository = await CloudRepository();
    await repository.load();
    let notedAtFirstRequest: unknown = null;
    route = () => {
      if (notedAtFirstRequest === null) notedAtFirstRequest = unfinishedImportsOf(cacheKey());
      return ok({ revision: 1, updatedAt: 'now' });
    };
    const progress: number[] = [];
    await expect(repository.saveNovel(imported, { ...contents, onProgress: (stored) => progress.push(stored) })).resolves.toEqual({ revision: 1, updatedAt: 'now' });
    expect(await notedAtFirstRequest).toEqual([{ novelId: 'novel-new', name: '长夜（导入）' }]);
    expect(await unfinishedImportsOf(cacheKey())).toEqual([]);
    expect(progress).toEqual([8, 10]);
    expect(host.calls.map((call) => `${call.method} ${servicePath(call)}`)).toEqual([
      'GET /sync/bootstrap',
      'PUT /sync/novels/novel-new',
      ...importedChapters.map((entry) => `PUT /sync/chapters/${entry.id}`),
      'PUT /sync/novels/novel-new/structure',
      'PUT /sync/settings',
    ]);
  });

  it('a work an import left half-saved is removed at the next start, and the writer is told', async () => {
    await noteImportBegun(cacheKey(), imported);
    route = bootstrapWith(withPartialImport(3));
    const loaded = await (await CloudRepository()).load();
    expect(loaded?.novels.map((stored) => stored.id)).toEqual(['novel-a']);
    expect(host.calls.filter((call) => call.method === 'DELETE').map(servicePath)).toEqual(['/sync/novels/novel-new']);
    expect((await cachedDocument())?.chapters.map((stored) => stored.id)).toEqual(['chapter-1']);
    expect(await unfinishedImportsOf(cacheKey())).toEqual([]);
    expect(notices).toEqual([
      { message: '上次导入《长夜（导入）》时塔姆塞意外关闭，导入没有完成。已保存的部分已经移除，请重新导入。', lasting: true },
    ]);
  });

  it('a work whose structure was saved before the crash stays; only the note goes', async () => {
    await noteImportBegun(cacheKey(), imported);
    route = bootstrapWith(withPartialImport(10, 1));
    const loaded = await (await CloudRepository()).load();
    expect(loaded?.novels.map((stored) => stored.id)).toEqual(['novel-a', 'novel-new']);
    expect(host.calls.filter((call) => call.method === 'DELETE')).toEqual([]);
    expect(await unfinishedImportsOf(cacheKey())).toEqual([]);
    expect(notices).toEqual([]);
  });

  it('a removal the cloud refuses is told, and tried again at the next start', async () => {
    await noteImportBegun(cacheKey(), imported);
    route = (call) => (call.method === 'DELETE' ? offline : bootstrapWith(withPartialImport(3))(call));
    const loaded = await (await CloudRepository()).load();
    expect(loaded?.novels.map((stored) => stored.id)).toEqual(['novel-a', 'novel-new']);
    expect(notices.map((notice) => notice.message)).toEqual([
      '上次没有导入完成的《长夜（导入）》暂时无法移除（无法连接云端服务，请检查网络后重试。），塔姆塞会在下次启动时再试。它的章节不完整，请不要在其中写作。',
    ]);
    expect(await unfinishedImportsOf(cacheKey())).toEqual([{ novelId: 'novel-new', name: '长夜（导入）' }]);
    route = bootstrapWith(withPartialImport(3));
    expect((await (await CloudRepository()).load())?.novels.map((stored) => stored.id)).toEqual(['novel-a']);
  });

  it('the undo of a failed import forgets its note', async () => {
    route = bootstrapWith(cloudLibrary());
    const repository = await CloudRepository();
    await repository.load();
    route = (call) => (servicePath(call) === '/sync/chapters/new-3' ? offline : ok({ revision: 1, updatedAt: 'now' }));
    await expect(repository.saveNovel(imported, contents)).rejects.toThrow('无法连接云端服务');
    expect(await unfinishedImportsOf(cacheKey())).toHaveLength(1);
    await repository.deleteNovel(imported);
    expect(await unfinishedImportsOf(cacheKey())).toEqual([]);
  });
});
