// Contract of the cloud service's library, message, event and AI routes, over real TLS sockets.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { startCloud } from '../client.mjs';
import { signedInAccount } from './support.mjs';

let cloud;
let token;
before(async () => { cloud = await startCloud(); });
after(() => cloud.stop());
beforeEach(async () => {
  await cloud.reset();
  ({ token } = await signedInAccount(cloud, 'sync@example.cn'));
});

const call = (method, path, body) => cloud.request(method, path, { token, body });
const put = (path, body) => call('PUT', path, body);
const bootstrap = async () => (await call('GET', '/api/sync/bootstrap')).json.data;

const novel = { id: 'novel-1', name: '长夜', folderName: '长夜', coverImage: null, projectType: 'novel', createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-02T03:04:05.678Z' };
const chapter = (id, position, extra = {}) => ({
  id, novelId: 'novel-1', volumeId: null, position, title: `第${position + 1}章`, content: '<p>正文</p>', summary: '', outline: [], eventCards: [],
  analysisSignature: '', analysisUpdatedAt: null, review: null, reviewedAt: null, aiHistory: [],
  createdAt: '2026-01-01T00:00:00.000Z', updatedAt: `2026-01-0${position + 1}T09:09:09.999Z`, ...extra,
});
const volume = (id, position) => ({ id, novelId: 'novel-1', title: `第${position + 1}卷`, position, createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' });

async function seedNovel() {
  await put('/api/sync/novels/novel-1', { novel });
  await put('/api/sync/chapters/chapter-a', { chapter: chapter('chapter-a', 0) });
  await put('/api/sync/chapters/chapter-b', { chapter: chapter('chapter-b', 1, { unknownField: { kept: true } }) });
}

describe('library', () => {
  test('bootstrap is null until the account stores something, then carries the whole library', async () => {
    assert.equal(await bootstrap(), null);
    await seedNovel();
    await put('/api/sync/novels/novel-2', { novel: { ...novel, id: 'novel-2' } });
    await put('/api/sync/chapters/chapter-z', { chapter: { ...chapter('chapter-z', 0), novelId: 'novel-2' } });
    await put('/api/sync/settings', { currentNovelId: 'novel-1' });
    await put('/api/sync/settings', { currentChapterId: 'chapter-b', currentChapterNovelId: 'novel-1' });
    const data = await bootstrap();
    assert.deepEqual(data.novels, [novel, { ...novel, id: 'novel-2' }]);
    assert.deepEqual(data.chapters.map((c) => c.id), ['chapter-a', 'chapter-b', 'chapter-z']);
    assert.deepEqual(data.chapters[1], chapter('chapter-b', 1, { unknownField: { kept: true } }));
    assert.equal(data.currentNovelId, 'novel-1');
    assert.equal(data.currentChapterId, 'chapter-b');
    assert.deepEqual(data.currentChapterIds, { 'novel-1': 'chapter-b' });
    assert.deepEqual(data.structureRevisions, {});
  });

  test('a novel read answers its chapters, volumes, revision, creative data and open chapter', async () => {
    await seedNovel();
    const creativeData = { novelId: 'novel-1', outlineText: '大纲', outline: [], mindMapNodes: [], characters: [], plotCards: [], updatedAt: '2026-02-02T02:02:02.002Z' };
    await put('/api/sync/novels/novel-1/creative-data', { creativeData });
    const payload = (await call('GET', '/api/sync/novels/novel-1')).json;
    assert.deepEqual(payload.chapters.map((c) => c.id), ['chapter-a', 'chapter-b']);
    assert.deepEqual([payload.volumes, payload.structureRevision, payload.creativeData, payload.currentChapterId], [[], 0, creativeData, null]);
    assert.equal((await call('GET', '/api/sync/novels/missing')).status, 404);
  });

  test('ids in paths are percent-decoded and must match the record', async () => {
    const id = 'chapter-中文 /?';
    assert.equal((await put(`/api/sync/chapters/${encodeURIComponent(id)}`, { chapter: chapter(id, 0) })).status, 200);
    assert.equal((await bootstrap()).chapters[0].id, id);
    /** @type {Array<[string, object, string]>} path, body, code */
    const rows = [
      ['/api/sync/chapters/other', { chapter: chapter(id, 0) }, 'ID_MISMATCH'],
      ['/api/sync/chapters/x', {}, 'INVALID_RECORD'],
      ['/api/sync/inspiration-cards/c1', { card: { id: 'c2' } }, 'ID_MISMATCH'],
      ['/api/sync/writing-records/writing-2026-01-01', { record: [] }, 'INVALID_RECORD'],
      ['/api/sync/characters', { characters: 'none' }, 'INVALID_RECORD'],
      ['/api/sync/novels/novel-9/creative-data', { creativeData: { novelId: 'novel-9' } }, 'NOVEL_NOT_FOUND'],
    ];
    for (const [path, body, code] of rows) assert.equal((await put(path, body)).json.code, code, path);
  });

  test('the other records are stored and deleted', async () => {
    await put('/api/sync/inspiration-cards/card-1', { card: { id: 'card-1', title: '灵感', updatedAt: 'kept as sent' } });
    await put('/api/sync/writing-records/writing-2026-03-01', { record: { id: 'writing-2026-03-01', date: '2026-03-01', words: 300, minutes: 20 } });
    await put('/api/sync/characters', { characters: [{ name: '林晚', traits: ['敏锐'], relationships: [] }] });
    let data = await bootstrap();
    assert.deepEqual(data.inspirationCards, [{ id: 'card-1', title: '灵感', updatedAt: 'kept as sent' }]);
    assert.equal(data.writingRecords[0].words, 300);
    assert.equal(data.characters[0].name, '林晚');
    assert.deepEqual((await call('DELETE', '/api/sync/inspiration-cards/card-1')).json, { ok: true, deleted: true });
    assert.deepEqual((await call('DELETE', '/api/sync/inspiration-cards/card-1')).json, { ok: true, deleted: false });
    data = await bootstrap();
    assert.deepEqual(data.inspirationCards, []);
  });

  test('each settings group is merged; anything but exactly one group is refused', async () => {
    const groups = [
      { bookshelfPreferences: { sort: 'recent', pinnedNovelIds: [] } },
      { currentNovelId: 'novel-1' },
      { dailyWordGoal: 2000, monthlyWordGoal: 60000 },
      { aiModelMode: 'pro' },
      { aiConfiguration: { provider: 'ollama', baseUrl: 'http://127.0.0.1:11434/v1/chat/completions', automaticModel: 'a', qualityModel: 'b' } },
    ];
    for (const group of groups) assert.equal((await put('/api/sync/settings', group)).status, 200, JSON.stringify(group));
    await put('/api/sync/settings', { proofreadingNovelId: 'novel-1', proofreadingTerms: ['林晚'] });
    await put('/api/sync/settings', { paragraphIndentNovelId: 'novel-1', paragraphIndentEnabled: true });
    const data = await bootstrap();
    for (const group of groups) for (const [key, value] of Object.entries(group)) assert.deepEqual(data[key], value, key);
    assert.deepEqual(data.proofreadingTermsByNovel, { 'novel-1': ['林晚'] });
    assert.deepEqual(data.paragraphIndentByNovel, { 'novel-1': true });

    for (const refused of [{}, { aiModelMode: 'pro', currentNovelId: 'x' }, { dailyWordGoal: 10 }, { currentChapterId: 'c' }, { paragraphIndentNovelId: 'n', paragraphIndentEnabled: 'yes' }]) {
      assert.equal((await put('/api/sync/settings', refused)).json.code, 'INVALID_SETTINGS', JSON.stringify(refused));
    }
  });
});

describe('structure revisions', () => {
  test('a save at the current revision moves chapters and volumes; a stale one conflicts', async () => {
    await seedNovel();
    const update = (expectedRevision, volumeId) => ({
      novelId: 'novel-1', expectedRevision, volumes: [volume('volume-1', 0)],
      chapters: [{ id: 'chapter-a', volumeId, position: 1 }, { id: 'chapter-b', volumeId, position: 0 }],
    });
    const saved = await put('/api/sync/novels/novel-1/structure', update(0, 'volume-1'));
    assert.equal(saved.json.revision, 1);
    assert.match(saved.json.updatedAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

    const stale = await put('/api/sync/novels/novel-1/structure', update(0, null));
    assert.equal(stale.status, 409);
    assert.deepEqual(stale.json, { error: '小说目录已在另一台设备更新，请刷新后重试。', code: 'STRUCTURE_CONFLICT', revision: 1 });

    const payload = (await call('GET', '/api/sync/novels/novel-1')).json;
    assert.equal(payload.structureRevision, 1);
    assert.deepEqual(payload.volumes, [volume('volume-1', 0)]);
    // Only the place changes: every other member, `updatedAt` included, stays as the client sent it.
    assert.deepEqual(payload.chapters.find((c) => c.id === 'chapter-a'), { ...chapter('chapter-a', 0), volumeId: 'volume-1', position: 1 });
    assert.equal((await put('/api/sync/novels/novel-1/structure', update(1, null))).json.revision, 2);
  });

  test('revisions are per novel, and the control API can move one behind the client', async () => {
    await seedNovel();
    await put('/api/sync/novels/novel-2', { novel: { ...novel, id: 'novel-2' } });
    const empty = (novelId, expectedRevision) => ({ novelId, expectedRevision, volumes: [], chapters: [] });
    assert.equal((await put('/api/sync/novels/novel-1/structure', empty('novel-1', 0))).json.revision, 1);
    assert.equal((await put('/api/sync/novels/novel-2/structure', empty('novel-2', 0))).json.revision, 1);
    await cloud.setStructureRevision('sync@example.cn', 'novel-2', 7);
    assert.equal((await put('/api/sync/novels/novel-2/structure', empty('novel-2', 1))).json.code, 'STRUCTURE_CONFLICT');
    assert.equal((await put('/api/sync/novels/novel-2/structure', empty('novel-2', 7))).json.revision, 8);
    for (const bad of [{ ...empty('novel-1', 1), novelId: 'novel-2' }, { ...empty('novel-1', 1), expectedRevision: '1' }, { ...empty('novel-1', 1), volumes: [{ id: 'v', novelId: 'other' }] }]) {
      assert.equal((await put('/api/sync/novels/novel-1/structure', bad)).json.code, 'INVALID_STRUCTURE');
    }
  });
});

describe('deleting a novel', () => {
  test('takes its chapters, volumes, creative data, history, revision and settings along', async () => {
    await seedNovel();
    await put('/api/sync/novels/novel-2', { novel: { ...novel, id: 'novel-2' } });
    await put('/api/sync/chapters/chapter-z', { chapter: { ...chapter('chapter-z', 0), novelId: 'novel-2' } });
    await put('/api/sync/novels/novel-1/structure', { novelId: 'novel-1', expectedRevision: 0, volumes: [volume('volume-1', 0)], chapters: [] });
    await put('/api/sync/novels/novel-1/creative-data', { creativeData: { novelId: 'novel-1' } });
    await put('/api/sync/chapter-history/history-1', { history: { id: 'history-1', novelId: 'novel-1', chapterId: 'chapter-a', createdAt: '2026-01-01T00:00:00.000Z' } });
    await put('/api/sync/settings', { currentNovelId: 'novel-1' });
    await put('/api/sync/settings', { currentChapterId: 'chapter-a', currentChapterNovelId: 'novel-1' });
    await put('/api/sync/settings', { proofreadingNovelId: 'novel-1', proofreadingTerms: ['词'] });

    assert.deepEqual((await call('DELETE', '/api/sync/novels/novel-1')).json, { ok: true, deleted: true });
    const stored = await cloud.library('sync@example.cn');
    assert.deepEqual(stored.novels.map((n) => n.id), ['novel-2']);
    assert.deepEqual(stored.chapters.map((c) => c.id), ['chapter-z']);
    assert.deepEqual([stored.volumes, stored.creativeData, stored.history], [[], [], []]);
    assert.deepEqual([stored.structureRevisions, stored.currentChapterIds, stored.proofreadingTermsByNovel], [{}, {}, {}]);
    assert.equal(stored.currentNovelId, null);
    assert.deepEqual((await call('GET', '/api/sync/novels/novel-1/chapter-history')).json, { history: [] });
  });
});

describe('chapter history', () => {
  test('entries are kept per novel, newest first, and deleted by id', async () => {
    const entry = (id, createdAt, novelId = 'novel-1') => ({ id, novelId, chapterId: 'chapter-a', kind: 'version', reason: 'manual', title: 't', content: '<p>x</p>', createdAt, expiresAt: null });
    await put('/api/sync/chapter-history/history-old', { history: entry('history-old', '2026-01-01T00:00:00.000Z') });
    await put('/api/sync/chapter-history/history-new', { history: entry('history-new', '2026-05-01T00:00:00.000Z') });
    await put('/api/sync/chapter-history/history-other', { history: entry('history-other', '2026-03-01T00:00:00.000Z', 'novel-2') });
    const listed = (await call('GET', '/api/sync/novels/novel-1/chapter-history')).json.history;
    assert.deepEqual(listed.map((e) => e.id), ['history-new', 'history-old']);
    await call('DELETE', '/api/sync/chapter-history/history-new');
    assert.deepEqual((await call('GET', '/api/sync/novels/novel-1/chapter-history')).json.history.map((e) => e.id), ['history-old']);
  });
});

describe('accounts and the control API', () => {
  test('libraries are per account', async () => {
    await seedNovel();
    const other = await signedInAccount(cloud, 'other@example.cn');
    assert.equal((await cloud.request('GET', '/api/sync/bootstrap', { token: other.token })).json.data, null);
  });

  test('a record changed behind the client is what the client reads next', async () => {
    await seedNovel();
    const changed = chapter('chapter-a', 0, { content: '<p>别处的修改</p>', updatedAt: '2030-01-01T00:00:00.000Z' });
    await cloud.putRecord('sync@example.cn', 'chapter', changed);
    assert.deepEqual((await call('GET', '/api/sync/novels/novel-1')).json.chapters[0], changed);
    await cloud.deleteRecord('sync@example.cn', 'chapter', 'chapter-b');
    assert.deepEqual((await bootstrap()).chapters.map((c) => c.id), ['chapter-a']);
  });
});

describe('messages, events and AI', () => {
  test('messages are read one by one or all at once, per account', async () => {
    const first = (await call('GET', '/api/messages')).json;
    assert.equal(first.unreadCount, first.messages.length);
    assert.ok(first.messages.every((m) => m.readAt === null && typeof m.title === 'string' && typeof m.publishedAt === 'string'));
    const id = first.messages[1].id;
    const { readAt } = (await call('POST', `/api/messages/${encodeURIComponent(id)}/read`)).json;
    assert.equal((await call('POST', `/api/messages/${encodeURIComponent(id)}/read`)).json.readAt, readAt);
    assert.equal((await call('GET', '/api/messages')).json.unreadCount, first.messages.length - 1);
    assert.equal((await call('POST', '/api/messages/nope/read')).status, 404);
    await call('POST', '/api/messages/read-all');
    assert.equal((await call('GET', '/api/messages')).json.unreadCount, 0);
    const other = await signedInAccount(cloud, 'reader@example.cn');
    assert.equal((await cloud.request('GET', '/api/messages', { token: other.token })).json.unreadCount, first.messages.length);
  });

  test('event batches are stored once per event id; owner ids and oversized batches are refused', async () => {
    const event = (n) => ({ eventId: `event_${n}`, eventName: 'session_started', clientOccurredAt: '2026-01-01T00:00:00.000Z', sessionId: 's', appVersion: '1.0.5-windows-direct', platform: 'desktop', language: 'zh', properties: { referrerType: 'direct' } });
    assert.deepEqual((await call('POST', '/api/events/batch', { events: [event(1), event(2)] })).json, { accepted: 2 });
    assert.deepEqual((await call('POST', '/api/events/batch', { events: [event(2), event(3)] })).json, { accepted: 1 });
    assert.deepEqual((await cloud.events('sync@example.cn')).map((e) => e.eventId), ['event_1', 'event_2', 'event_3']);
    for (const events of [[{ ...event(4), ownerUserId: 'u' }], Array.from({ length: 21 }, (_, n) => event(10 + n)), 'x']) {
      assert.equal((await call('POST', '/api/events/batch', { events })).json.code, 'INVALID_EVENTS');
    }
  });

  test('the AI route answers the canned reply for the prompt', async () => {
    const answer = await call('POST', '/api/ai', { prompt: '这是 API 连接测试。请只回复：连接成功。', tier: 'quality', feature: 'general' });
    assert.deepEqual(answer.json, { result: '连接成功。' });
    const rows = [
      [{ prompt: '  ', tier: 'quality', feature: 'general' }, 'INVALID_PROMPT'],
      [{ prompt: 'x', tier: 'fast', feature: 'general' }, 'INVALID_TIER'],
      [{ prompt: 'x', tier: 'quality', feature: 'chat' }, 'INVALID_FEATURE'],
    ];
    for (const [body, code] of rows) assert.equal((await call('POST', '/api/ai', body)).json.code, code);
    const logged = (await cloud.requests()).find((entry) => entry.path === '/api/ai');
    assert.equal(logged.answeredBy, 'canned:connection-test');
  });
});
