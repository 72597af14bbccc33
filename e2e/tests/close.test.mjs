// Closing the window first lets the page save what the writer typed; a page that does not answer
// makes the window ask before it closes.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { appProcesses, findWindows, repoRoot, startApp } from '../lib/app.mjs';
import { keyboard, waitForWindow } from '../lib/nativeDialogs.mjs';
import { sleep } from '../lib/waiting.mjs';

const app = await startApp();
afterAll(() => app.close());

const closer = path.join(app.home, 'wm_delete_window');
execFileSync('cc', ['-o', closer, path.join(repoRoot, 'e2e', 'tools', 'wm_delete_window.c'), '-lX11']);

// Presses the window's close button; answers how long the process took to end.
async function closeWindow() {
  const [win] = findWindows('塔姆塞');
  assert.ok(win, 'the window is open');
  const started = Date.now();
  execFileSync(closer, [win.id]);
  while (appProcesses(app.home).length > 0) {
    if (Date.now() - started > 10_000) throw new Error('the app did not exit after its window was closed');
    await sleep(50);
  }
  return Date.now() - started;
}

// The driver's session is gone with the process; a new one starts the app again.
async function reopen() {
  try { await app.browser.deleteSession(); } catch { /* already gone */ }
  app.browser = null;
  await app.openSession();
}

// Puts a test hook in place of the page's own one: waits for the desk to
// install its hook first, so it cannot overwrite the test's afterwards.
async function replaceCloseHook(install) {
  await app.browser.waitUntil(
    () => app.browser.execute(() => typeof window.__tamselBeforeClose === 'function'),
    { timeout: 15_000, interval: 100 },
  ).catch(() => {});
  await app.browser.execute(install);
}

test('the window waits for the page to save before it closes', async () => {
  await replaceCloseHook(() => {
    window.__tamselBeforeClose = () => new Promise((resolve) => setTimeout(() => {
      localStorage.setItem('tamsel-e2e-saved-on-close', 'yes');
      resolve();
    }, 600));
  });
  const took = await closeWindow();
  assert.ok(took >= 600, `closed after ${took} ms, before the page had saved`);
  await reopen();
  assert.equal(await app.browser.execute(() => localStorage.getItem('tamsel-e2e-saved-on-close')), 'yes');
});

test('a page that never finishes saving cannot hold the window open: after 3 s the window asks, and closing anyway closes', async () => {
  await replaceCloseHook(() => {
    // A save stuck for good (kept reachable, as a real pending save is).
    window.tamselStuckSave = new Promise(() => {});
    window.__tamselBeforeClose = () => window.tamselStuckSave;
  });
  const [win] = findWindows('塔姆塞');
  const started = Date.now();
  execFileSync(closer, [win.id]);
  const question = await waitForWindow('塔姆塞还在保存', 10_000);
  const asked = Date.now() - started;
  assert.ok(asked >= 2500 && asked < 8000, `asked after ${asked} ms: ${app.driverLog.join('')}`);
  assert.ok(appProcesses(app.home).length > 0, 'the window closed without asking');
  keyboard(question.id, 'alt+c');
  while (appProcesses(app.home).length > 0) {
    if (Date.now() - started > 15_000) throw new Error('closing anyway did not end the app');
    await sleep(50);
  }
  await reopen();
});

test('a page that answers after the window has asked on its own: once it has saved, the question goes and the window closes', async () => {
  await replaceCloseHook(() => {
    window.__tamselBeforeClose = () => new Promise((resolve) => setTimeout(() => {
      localStorage.setItem('tamsel-e2e-saved-late', 'yes');
      resolve();
    }, 5000));
  });
  const [win] = findWindows('塔姆塞');
  const started = Date.now();
  execFileSync(closer, [win.id]);
  await waitForWindow('塔姆塞还在保存', 10_000);
  while (appProcesses(app.home).length > 0) {
    if (Date.now() - started > 15_000) throw new Error('the window stayed open after the page had saved');
    await sleep(50);
  }
  const took = Date.now() - started;
  assert.ok(took >= 5000, `closed after ${took} ms, before the page had saved`);
  await reopen();
  assert.equal(await app.browser.execute(() => localStorage.getItem('tamsel-e2e-saved-late')), 'yes');
});
