// The native save dialog and folder picker, driven by keyboard on the test
// display, and writing the file the writer chose.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { findWindows, startApp } from '../lib/app.mjs';

const app = await startApp();
afterAll(() => app.close());
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitForWindow(title, timeoutMs = 10_000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const [win] = findWindows(title);
    if (win) return win;
    await sleep(100);
  }
  throw new Error(`no window titled ${title}`);
}

// Keys go through XTEST to the focused window, as a writer's typing would.
function keyboard(windowId, ...steps) {
  execFileSync('xdotool', ['windowfocus', '--sync', windowId]);
  for (const step of steps) {
    if (step.type) execFileSync('xdotool', ['type', '--delay', '5', step.type]);
    else execFileSync('xdotool', ['key', '--delay', '50', step]);
  }
}

const exportsDir = path.join(app.home, 'exports');
mkdirSync(exportsDir, { recursive: true });

test('the save dialog answers the chosen path, and only then may it be written', async () => {
  const target = path.join(exportsDir, 'novel.txt');
  assert.equal((await app.call('plugin:fs|write_file', { path: target, contents: 'eA==' })).ok, false);
  const answer = app.call('plugin:dialog|save', {
    title: '保存塔姆塞导出文件', defaultPath: '雪.txt', filters: [{ name: 'TXT', extensions: ['txt'] }],
    canCreateDirectories: true,
  });
  const dialog = await waitForWindow('保存塔姆塞导出文件');
  await sleep(300);
  keyboard(dialog.id, 'ctrl+a', { type: target }, 'Return');
  assert.deepEqual(await answer, { ok: true, value: target });

  const text = '\ufeff雪\n\n第一章';
  const contents = Buffer.from(text, 'utf8').toString('base64');
  assert.deepEqual(await app.call('plugin:fs|write_file', { path: target, contents }), { ok: true, value: null });
  assert.equal(readFileSync(target, 'utf8'), text);
  // Another name in the same folder is still refused.
  const sibling = path.join(exportsDir, 'other.txt');
  assert.equal((await app.call('plugin:fs|write_file', { path: sibling, contents })).ok, false);
  assert.equal(existsSync(sibling), false);
}, { timeoutMs: 60_000 });

test('cancelling the save dialog answers null', async () => {
  const answer = app.call('plugin:dialog|save', { title: '保存塔姆塞导出文件', defaultPath: 'x.md' });
  const dialog = await waitForWindow('保存塔姆塞导出文件');
  await sleep(300);
  keyboard(dialog.id, 'Escape');
  assert.deepEqual(await answer, { ok: true, value: null });
});

test('the folder picker answers the chosen folder, or null when cancelled', async () => {
  let answer = app.call('plugin:dialog|open', { title: '选择数据文件夹', directory: true, defaultPath: exportsDir });
  let dialog = await waitForWindow('选择数据文件夹');
  await sleep(300);
  keyboard(dialog.id, 'Escape');
  assert.deepEqual(await answer, { ok: true, value: null });

  answer = app.call('plugin:dialog|open', { title: '选择数据文件夹', directory: true, defaultPath: app.home });
  dialog = await waitForWindow('选择数据文件夹');
  await sleep(300);
  keyboard(dialog.id, 'ctrl+l', { type: `${exportsDir}/` }, 'Return');
  const picked = await answer;
  assert.equal(picked.ok, true);
  assert.equal(picked.value, exportsDir);
}, { timeoutMs: 60_000 });
