// The disk-full rows of the crash table: the library alone on a small file system of its own, filled
// to its last block. The text typed then is kept on the device (the status says so, the notice says
// where), saved by itself once there is room, and brought back after a kill -9 or a close; closing
// the window while it waits asks first. The app's home stays on the machine's disk, so the device
// draft goes to the state folder, apart from the full one.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { appDataDirName, appProcesses, findWindows, outDir, repoRoot, startApp } from '../lib/app.mjs';
import { keyboard, waitForWindow } from '../lib/nativeDialogs.mjs';
import { waitFor } from '../lib/waiting.mjs';

const DRAFT_FOLDER = '本机草稿';
const CLOSE_QUESTION = '还有文字没有保存';

/**
 * An app whose data folder (tamsel.db, its mirror, the web view's storage) is a 24 MB tmpfs. Null,
 * with the reason, where this machine cannot mount one (CI runs as root and can).
 */
async function appOnSmallDisk() {
  const home = mkdtempSync(path.join(os.tmpdir(), 'tamsel-e2e-full-'));
  const dataDir = path.join(home, '.local', 'share', appDataDirName);
  mkdirSync(dataDir, { recursive: true });
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=24m,mode=0700', 'tmpfs', dataDir], { stdio: 'pipe' });
  } catch (error) {
    rmSync(home, { recursive: true, force: true });
    return { skipped: `no small file system for the library: mount failed (${String(error.stderr ?? error.message).trim()})` };
  }
  const unmount = () => {
    execFileSync('umount', ['--lazy', dataDir]);
    rmSync(home, { recursive: true, force: true });
  };
  let app;
  try {
    app = await startApp({ home });
  } catch (error) {
    unmount();
    throw error;
  }
  const filler = path.join(dataDir, 'filler');
  return {
    app,
    drafts: path.join(home, '.local', 'state', appDataDirName, DRAFT_FOLDER),
    stored: () => execFileSync('sqlite3', [path.join(dataDir, 'tamsel.db'), 'SELECT group_concat(content) FROM chapters;'], { encoding: 'utf8' }),
    /** Fills the file system to its last block. */
    fill() {
      for (const blockSize of ['1M', '4k']) {
        try {
          execFileSync('dd', ['if=/dev/zero', `of=${filler}.${blockSize}`, `bs=${blockSize}`], { stdio: 'ignore' });
        } catch { /* it ends with "No space left on device", as it should */ }
      }
    },
    free() {
      for (const blockSize of ['1M', '4k']) rmSync(`${filler}.${blockSize}`, { force: true });
    },
    async dispose() {
      await app.close({ keepHome: true });
      unmount();
    },
  };
}

const small = await appOnSmallDisk();
afterAll(() => small.dispose?.());
const app = small.app;

const closer = small.skipped ? null : path.join(app.home, 'wm_delete_window');
if (closer) execFileSync('cc', ['-o', closer, path.join(repoRoot, 'e2e', 'tools', 'wm_delete_window.c'), '-lX11']);

const saveStatus = () =>
  app.browser.execute(() => document.querySelector('.writing-editor-toolbar-actions [role="status"]')?.textContent ?? '');
const pageText = () => app.browser.execute(() => document.body?.innerText ?? '');
const draftTexts = () => {
  if (!existsSync(small.drafts)) return [];
  return readdirSync(small.drafts)
    .filter((name) => name.endsWith('.json'))
    .map((name) => JSON.parse(readFileSync(path.join(small.drafts, name), 'utf8')).content);
};

/** The desk, a new line at the end of the chapter, the disk filled, then the sentence typed. */
async function typeOnFullDisk(sentence) {
  await waitFor('the writing desk', () =>
    app.browser.execute(() => Boolean(document.querySelector('.ProseMirror.tamsel-editor[contenteditable="true"]'))), 30_000);
  await (await app.browser.$('.ProseMirror.tamsel-editor')).click();
  await app.browser.keys(['Control', 'End', 'Enter']);
  small.fill();
  await app.browser.keys(sentence);
  await waitFor('the failed save', async () => (await saveStatus()) === '保存失败 · 本机草稿已保留', 20_000);
  await waitFor('the draft on the device', () => draftTexts().some((text) => text.includes(sentence)), 5_000);
  assert.ok(!small.stored().includes(sentence), 'the sentence reached tamsel.db on a full disk');
}

/** Presses the window's close button; answers the window of the question it asks. */
async function askToClose() {
  const [main] = findWindows('塔姆塞');
  const pressed = Date.now();
  execFileSync(closer, [main.id]);
  const question = await waitForWindow(CLOSE_QUESTION, 10_000);
  console.log(`# the question came ${Date.now() - pressed} ms after the close button`);
  return question;
}

async function reopen() {
  try { await app.browser.deleteSession(); } catch { /* gone with the process */ }
  app.browser = null;
  await app.openSession();
}

function skipped(name) {
  if (!small.skipped) return false;
  console.log(`# skipped "${name}": ${small.skipped}`);
  return true;
}

test('a full disk keeps the text on the device and says where; once there is room it is saved by itself, and a close that waits goes ahead', async () => {
  if (skipped('full disk')) return;
  const sentence = '磁盘满的时候写下的一句。';
  await typeOnFullDisk(sentence);
  await waitFor('the notice with the place', async () => (await pageText()).includes(`这段文字已保留在本机：${small.drafts}`), 10_000);
  await app.screenshot('full-disk-status');

  const question = await askToClose();
  execFileSync('import', ['-window', question.id, path.join(outDir, 'full-disk-close-question.png')]);
  keyboard(question.id, 'Return');  // keep waiting, the default
  await waitFor('the question to go', () => findWindows(CLOSE_QUESTION).length === 0, 10_000);
  assert.ok(appProcesses(app.home).length > 0, 'the app closed although the text was not saved');

  // Room again, and no key pressed: the retry writes the text, then the waiting close goes ahead.
  const freedAt = Date.now();
  small.free();
  await waitFor('the sentence in tamsel.db', () => small.stored().includes(sentence), 40_000);
  console.log(`# in tamsel.db ${Date.now() - freedAt} ms after space was freed`);
  await waitFor('the window to close by itself', () => appProcesses(app.home).length === 0, 15_000);
  assert.deepEqual(draftTexts(), []);
  await reopen();
}, { timeoutMs: 180_000 });

const endings = {
  'a kill -9': () => app.kill(),
  'closing anyway': async () => {
    const question = await askToClose();
    keyboard(question.id, 'alt+c');
    await waitFor('the app to end', () => appProcesses(app.home).length === 0, 15_000);
  },
};

for (const [ending, end] of Object.entries(endings)) {
  test(`on a full disk ${ending} loses nothing: the next start brings the kept text back and saves it`, async () => {
    if (skipped(ending)) return;
    const sentence = `${ending === 'a kill -9' ? '强行结束' : '仍然关闭'}之前没能保存的一句。`;
    await typeOnFullDisk(sentence);
    await end();
    small.free();
    await reopen();
    await waitFor('the text back in the editor', async () =>
      (await app.browser.execute(() => document.querySelector('.ProseMirror.tamsel-editor')?.textContent ?? '')).includes(sentence), 30_000);
    await waitFor('the text in tamsel.db', () => small.stored().includes(sentence), 15_000);
    await waitFor('the restore notice', async () => (await pageText()).includes('上次没能写入作品库的 1 章文字已从本机草稿恢复，并已保存。'), 10_000);
    await waitFor('the draft to go', () => draftTexts().length === 0, 10_000);
  }, { timeoutMs: 180_000 });
}
