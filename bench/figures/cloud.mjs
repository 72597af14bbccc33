// The cloud edition on the 5-million-character novel: its test build against the loopback cloud
// service over TLS. Opening the desk from the service and, with its library reads failing, from the
// device's copy; a chapter save from the keystroke to the service's answer. Each beside the same
// request made by Node straight to the service.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { startCloud } from '../../tests/fakes/client.mjs';
import { errorText } from '../lib/figures.mjs';
import { sleep } from '../../e2e/lib/waiting.mjs';
import { caretToEnd } from '../lib/desk.mjs';
import { typedMarker } from '../lib/markers.mjs';

const EDITOR = '.ProseMirror.tamsel-editor[contenteditable="true"]';
const OPENS = 3;
const SAVES = 3;
const EMAIL = 'bench-writer@example.cn';
const PASSWORD = 'bench2026';

const camel = (name) => name.replace(/_([a-z])/g, (_, letter) => letter.toUpperCase());
function rows(database, sql) {
  const out = execFileSync('sqlite3', ['-readonly', '-json', database, sql], { encoding: 'utf8', maxBuffer: 1 << 30 });
  return (out.trim() === '' ? [] : JSON.parse(out)).map((row) => Object.fromEntries(Object.entries(row).map(([key, value]) => [camel(key), value])));
}

/** The big novel as the cloud service would hold it. */
async function seed(cloud, database, manifest) {
  await cloud.createUser({ email: EMAIL, password: PASSWORD, nickname: 'bench' });
  const [novel] = rows(database, `SELECT * FROM novels WHERE id = '${manifest.novelId}'`);
  await cloud.putRecord(EMAIL, 'novel', novel);
  for (const volume of rows(database, `SELECT * FROM volumes WHERE novel_id = '${manifest.novelId}'`)) await cloud.putRecord(EMAIL, 'volume', volume);
  for (const chapter of rows(database, `SELECT id, novel_id, title, content, summary, position, created_at, updated_at, volume_id FROM chapters WHERE novel_id = '${manifest.novelId}'`)) {
    await cloud.putRecord(EMAIL, 'chapter', chapter);
  }
  await cloud.applySettings(EMAIL, { currentNovelId: manifest.novelId });
  await cloud.applySettings(EMAIL, { currentChapterId: manifest.openChapterId, currentChapterNovelId: manifest.novelId });
}

async function timeNode(work, runs) {
  const times = [];
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    await work();
    times.push(performance.now() - start);
  }
  return times;
}

/** Reload to the editor showing the open chapter; past the bookshelf that opens once per sign-in. */
async function openTime(app) {
  const start = performance.now();
  // The old page is marked first: until the reload has replaced it, its editor is not the one waited for.
  await app.browser.execute(() => {
    document.documentElement.dataset.benchReloading = 'true';
    window.location.reload();
  });
  const reopened = (selector) => !document.documentElement.dataset.benchReloading && Boolean(document.querySelector(selector));
  await app.browser.waitUntil(() => app.browser.execute(reopened, EDITOR), {
    timeout: 180_000, interval: 50, timeoutMsg: 'the cloud desk did not open',
  });
  const ms = performance.now() - start;
  const entry = await app.browser.$('[data-bookshelf-entry-mode="true"] [data-work-card] button[aria-label^="打开小说"]');
  if (await entry.isExisting()) await entry.click();
  return ms;
}

// The desk as the writer meets it after a reload: the editor there and the bookshelf's entry screen gone.
const deskSettled = (selector) => Boolean(document.querySelector(selector)) && !document.querySelector('[data-bookshelf-entry-mode="true"]');
const editorHolds = (selector, text) => document.querySelector(selector)?.textContent.includes(text) ?? false;

class LostSave extends Error {}

/**
 * Types a marker at the end of the open chapter; ms from the keys until the service answered the PUT
 * that holds it. The keys go in again when a redraw after the reload took them (the marker never
 * reached the editor), so a slow desk is told apart from a save that did not arrive.
 */
async function saveTime(app, cloud, marker) {
  const since = Math.max(0, ...(await cloud.requests()).map((entry) => entry.seq));
  await app.browser.waitUntil(() => app.browser.execute(deskSettled, EDITOR), { timeout: 60_000, interval: 50, timeoutMsg: 'the cloud desk did not settle' });
  let start = 0;
  for (let attempt = 0; ; attempt += 1) {
    await caretToEnd(app);
    start = Date.now();
    await app.browser.keys(marker);
    const typed = await app.browser.waitUntil(() => app.browser.execute(editorHolds, EDITOR, marker), { timeout: 5000, interval: 50 }).catch(() => false);
    if (typed) break;
    if (attempt === 2) throw new Error('the typed marker never reached the cloud editor');
  }
  for (const deadline = Date.now() + 60_000; Date.now() < deadline; await sleep(100)) {
    const put = (await cloud.requests({ since })).find((entry) => entry.method === 'PUT' && entry.path.startsWith('/api/sync/chapters/') && entry.body.includes(marker));
    if (put && put.status) return Date.parse(put.at) - start;
  }
  const shown = await app.browser.execute(() => (document.body.innerText.match(/[^\n]*(保存|失败|错误|无法)[^\n]*/g) ?? []).slice(0, 4).join(' / '));
  throw new LostSave(`the typed “${marker}” never reached the service in 60 s (the page shows: ${shown})`);
}

export async function cloudFigures(ctx, figures, deadline = Infinity) {
  const names = ['cloud_open_5m_chars', 'cloud_open_bootstrap_node', 'cloud_open_5m_offline_cache', 'cloud_save_round_trip', 'cloud_save_node_put'];
  const binary = ctx.cloudBinary;
  if (!existsSync(binary)) {
    for (const name of names) figures.missing(name, 'the cloud test build is missing (make cloud-test-build)');
    return;
  }
  const manifest = ctx.manifest('big');
  const cloud = await startCloud();
  let app = null;
  try {
    ctx.log('cloud: seeding the service with the 5-million-character novel');
    await seed(cloud, path.join(ctx.library, 'big.db'), manifest);
    app = await ctx.harness.startApp({ binary, env: { TAMSEL_TEST_CLOUD_ORIGIN: cloud.origin, TAMSEL_TEST_CLOUD_CA: cloud.caFile } });
    await app.browser.setTimeout({ script: 180_000 });
    await app.value('cloud_api_request', { path: '/api/auth/login', method: 'POST', body: { identifier: EMAIL, password: PASSWORD } });
    await openTime(app); // the first open fills the device's copy
    const open = [];
    for (let i = 0; i < OPENS && Date.now() < deadline; i += 1) open.push(await openTime(app));
    figures.runs('cloud_open_5m_chars', open, 'ms', `reload to the editor, ${manifest.chapterCount} chapters from the loopback service over TLS`);

    const login = await cloud.request('POST', '/api/auth/login', { body: { identifier: EMAIL, password: PASSWORD } });
    const token = login.json.desktopSessionToken;
    figures.runs('cloud_open_bootstrap_node', await timeNode(() => cloud.request('GET', '/api/sync/bootstrap', { token }), OPENS), 'ms', 'GET /api/sync/bootstrap of the same library by Node');

    const saves = [];
    for (let i = 0; i < SAVES && Date.now() < deadline; i += 1) saves.push(await saveTime(app, cloud, typedMarker()));
    figures.runs('cloud_save_round_trip', saves, 'ms', 'last keystroke to the chapter PUT reaching the service, the 2 s autosave pause included');
    const chapter = (await cloud.library(EMAIL)).chapters.find((entry) => entry.id === manifest.openChapterId);
    figures.runs('cloud_save_node_put', await timeNode(() => cloud.request('PUT', `/api/sync/chapters/${encodeURIComponent(chapter.id)}`, { token, body: { chapter } }), SAVES), 'ms', `the same ${chapter.content.length.toLocaleString('en-US')}-character chapter PUT by Node`);

    // The session check still answers (without it the sign-in screen shows); the library reads fail.
    await cloud.injectFault({ method: 'GET', pathPrefix: '/api/sync/', action: 'json', status: 503, body: { error: '服务暂时不可用', code: 'FAULT_INJECTED' } });
    const offline = [];
    for (let i = 0; i < OPENS && Date.now() < deadline; i += 1) offline.push(await openTime(app));
    await cloud.clearFaults();
    figures.runs('cloud_open_5m_offline_cache', offline, 'ms', 'reload to the editor while every library read of the service fails: the device copy');
  } catch (error) {
    if (error instanceof LostSave) figures.failed('cloud_save_round_trip', error.message);
    for (const name of names) if (!figures.has(name)) figures.missing(name, `failed: ${errorText(error)}`);
  } finally {
    await app?.close();
    await cloud.stop();
  }
}
