// Saving under stress in the real app: a long burst of typing is saved while it lasts (a kill -9
// loses at most its last 10 s), and a Markdown copy that cannot be written is told once, while
// the saves themselves go on.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { appProcesses, startApp } from '../lib/app.mjs';
import { sleep, waitFor } from '../lib/waiting.mjs';

const app = await startApp();
afterAll(() => app.close());

const database = () => path.join(app.dataDir, 'tamsel.db');
const sqlite = (sql) => execFileSync('sqlite3', [database(), sql], { encoding: 'utf8' }).trim();
const saveStatus = () =>
  app.browser.execute(() => document.querySelector('.writing-editor-toolbar-actions [role="status"]')?.textContent ?? '');
const notice = () => app.browser.execute(() => document.querySelector('.desk-notice')?.textContent ?? null);

/** A new window on the same library, after the old process was killed. */
async function reopen() {
  try { await app.browser.deleteSession(); } catch { /* gone with the process */ }
  app.browser = null;
  await app.openSession();
}

async function openEditorAtEnd() {
  await waitFor('the writing desk', () =>
    app.browser.execute(() => Boolean(document.querySelector('.ProseMirror.tamsel-editor[contenteditable="true"]'))), 30_000);
  await (await app.browser.$('.ProseMirror.tamsel-editor')).click();
  await app.browser.keys(['Control', 'End']);
}

test('a kill -9 after 13 s of steady typing loses at most the last 10 s', async () => {
  await openEditorAtEnd();
  // A marker every 400 ms or so, never the 2 s pause the autosave waits for. Each marker is one
  // distinct character in brackets: the driver may drop a key typed twice in a row ("11").
  const marker = (n) => `〔${String.fromCodePoint(0x4e00 + n * 7)}〕`;
  const typedAt = [];
  const started = Date.now();
  for (let n = 0; Date.now() - started < 13_000; n += 1) {
    await app.browser.keys(marker(n));
    typedAt.push(Date.now());
    await sleep(400);
  }
  const killedAt = Date.now();
  for (const pid of appProcesses(app.home)) process.kill(pid, 'SIGKILL');
  await waitFor('the app to be gone', () => appProcesses(app.home).length === 0);

  const stored = sqlite('SELECT group_concat(content) FROM chapters;');
  await reopen();
  const kept = typedAt.map((_, n) => stored.includes(marker(n)));
  const lost = typedAt.filter((_, n) => !kept[n]);
  assert.ok(kept.some(Boolean), `nothing of ${typedAt.length} markers was saved during the burst`);
  assert.ok(
    lost.every((time) => killedAt - time <= 10_000),
    `markers typed more than 10 s before the kill were lost: ${lost.map((time) => killedAt - time).join(', ')} ms before it`,
  );
  // What was saved is a beginning of what was typed: no gap in the middle.
  assert.deepEqual(kept, [...kept].sort((a, b) => Number(b) - Number(a)), stored);
}, { timeoutMs: 120_000 });

test('a page statement running long does not hold the autosave: typed text is in tamsel.db within 5 s', async () => {
  await openEditorAtEnd();
  // A runaway query through the page's bridge, as any script on the page could send it: the host
  // stops it only at its 30 s limit.
  await app.browser.execute(() => {
    window.e2eRunaway = 'running';
    const settled = () => { window.e2eRunaway = 'answered'; };
    window.webkit.messageHandlers.tamsel.postMessage({
      op: 'plugin:sql|select',
      args: { db: 'sqlite:tamsel.db', query: 'WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n' },
    }).then(settled, settled);
  });
  const sentence = '长查询还在跑的时候写下的一句。';
  await app.browser.keys(sentence);
  const typedAt = Date.now();
  await waitFor('the sentence in tamsel.db', () => sqlite('SELECT group_concat(content) FROM chapters;').includes(sentence), 5_000);
  console.log(`# in tamsel.db ${Date.now() - typedAt} ms after the last key`);
  assert.equal(await app.browser.execute(() => window.e2eRunaway), 'running', 'the long statement had already ended');
  await waitFor('the save status', async () => /已保存/.test(await saveStatus()));
}, { timeoutMs: 60_000 });

test('a Markdown copy that cannot be written is told once; the save itself says 已保存', async () => {
  await openEditorAtEnd();
  const folder = sqlite('SELECT folder_name FROM novels ORDER BY created_at LIMIT 1;');
  const chapters = path.join(app.dataDir, '小说', folder, '章节');
  // The chapter folder becomes a file: no chapter file can be written in it.
  rmSync(chapters, { recursive: true, force: true });
  writeFileSync(chapters, 'not a folder');

  await app.browser.keys('镜像写不进去的时候。');
  await waitFor('the notice', async () => (await notice())?.includes('Markdown') ?? false, 15_000);
  assert.match(await notice(), /^章节的 Markdown 文件没能写入（.+）。作品已保存在 tamsel\.db 中；Markdown 文件要等问题解决后才会更新。$/);
  await waitFor('the save status', async () => /已保存/.test(await saveStatus()));
  assert.match(sqlite('SELECT group_concat(content) FROM chapters;'), /镜像写不进去的时候。/);
  await app.screenshot('mirror-failure-notice');

  // The notice goes after its 9 s and does not come back for the next failing copy.
  await waitFor('the notice to go', async () => (await notice()) === null, 15_000);
  await app.browser.keys('又写了一句。');
  await waitFor('the next save', () => sqlite('SELECT group_concat(content) FROM chapters;').includes('又写了一句。'), 15_000);
  await sleep(1500);
  assert.equal(await notice(), null);
  assert.match(await saveStatus(), /已保存/);
}, { timeoutMs: 90_000 });
