// The native save dialog and folder picker, driven by keyboard on the test
// display, and writing the file the writer chose.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, existsSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { startApp } from '../lib/app.mjs';
import { answerSaveDialog, keyboard, screenshotDisplay, waitForWindow } from '../lib/nativeDialogs.mjs';

const app = await startApp();
afterAll(() => app.close());
const exportsDir = path.join(app.home, 'exports');
mkdirSync(exportsDir, { recursive: true });

test('the save dialog answers the chosen path, and only then may it be written', async () => {
  const target = path.join(exportsDir, 'novel.txt');
  assert.equal((await app.call('plugin:fs|write_file', { path: target, contents: 'eA==' })).ok, false);
  const answer = app.call('plugin:dialog|save', {
    title: '保存塔姆塞导出文件', defaultPath: '雪.txt', filters: [{ name: 'TXT', extensions: ['txt'] }],
    canCreateDirectories: true,
  });
  await answerSaveDialog('保存塔姆塞导出文件', target);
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

const txtDialog = { title: '保存塔姆塞导出文件', defaultPath: '雪.txt', filters: [{ name: 'TXT', extensions: ['txt'] }] };

// Types `name` into the open chooser; `beforeReturn` runs before the writer presses Return (a
// file made only then cannot show up as the chooser's completion of the typed name).
async function typeIntoChooser(name, beforeReturn = () => {}) {
  const chooser = await waitForWindow(txtDialog.title);
  keyboard(chooser.id, 'ctrl+a', { type: path.join(exportsDir, name) });
  beforeReturn();
  keyboard(chooser.id, 'Return');
}

test('a name typed without its extension gets it', async () => {
  const answer = app.call('plugin:dialog|save', txtDialog);
  await typeIntoChooser('fresh');
  assert.deepEqual(await answer, { ok: true, value: path.join(exportsDir, 'fresh.txt') });
}, { timeoutMs: 60_000 });

test('replacing a file that only the added extension names is asked first', async () => {
  // GTK asks about "kept" as typed (no such file); the shell asks about "kept.txt".
  const existing = path.join(exportsDir, 'kept.txt');
  let answer = app.call('plugin:dialog|save', txtDialog);
  await typeIntoChooser('kept', () => writeFileSync(existing, 'old'));
  const question = await waitForWindow('替换文件');
  screenshotDisplay('save-dialog-replace-question');
  keyboard(question.id, 'Escape');
  // Declining brings the chooser back; closing it then writes nothing.
  keyboard((await waitForWindow(txtDialog.title)).id, 'Escape');
  assert.deepEqual(await answer, { ok: true, value: null });

  rmSync(existing);
  answer = app.call('plugin:dialog|save', txtDialog);
  await typeIntoChooser('kept', () => writeFileSync(existing, 'old'));
  keyboard((await waitForWindow('替换文件')).id, 'Return');
  assert.deepEqual(await answer, { ok: true, value: existing });
  assert.equal(readFileSync(existing, 'utf8'), 'old');
}, { timeoutMs: 60_000 });

test('cancelling the save dialog answers null', async () => {
  const answer = app.call('plugin:dialog|save', { title: '保存塔姆塞导出文件', defaultPath: 'x.md' });
  const dialog = await waitForWindow('保存塔姆塞导出文件');
  keyboard(dialog.id, 'Escape');
  assert.deepEqual(await answer, { ok: true, value: null });
});

test('the folder picker answers the chosen folder, or null when cancelled', async () => {
  let answer = app.call('plugin:dialog|open', { title: '选择数据文件夹', directory: true, defaultPath: exportsDir });
  let dialog = await waitForWindow('选择数据文件夹');
  keyboard(dialog.id, 'Escape');
  assert.deepEqual(await answer, { ok: true, value: null });

  answer = app.call('plugin:dialog|open', { title: '选择数据文件夹', directory: true, defaultPath: app.home });
  dialog = await waitForWindow('选择数据文件夹');
  keyboard(dialog.id, 'ctrl+l', { type: `${exportsDir}/` }, 'Return');
  const picked = await answer;
  assert.equal(picked.ok, true);
  assert.equal(picked.value, exportsDir);
}, { timeoutMs: 60_000 });
