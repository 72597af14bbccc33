// Chapters added one right after another in the directory sidebar: each is added while the
// directory save of the one before may still be on its way, and none of them meets a conflict.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { isInPage, waitFor } from '../lib/waiting.mjs';
import { startApp } from '../lib/app.mjs';
import { pagePicture } from '../lib/desk.mjs';
import { storedRows } from '../lib/files.mjs';

const app = await startApp();
afterAll(() => app.close());
const b = app.browser;

const storedTitles = () =>
  storedRows(path.join(app.dataDir, 'tamsel.db'), 'SELECT title, volume_id AS volume FROM chapters ORDER BY position');
const sidebarText = async () => (await b.$('[data-directory-sidebar]')).getText();

test('six chapters added in quick succession are all in tamsel.db in order, with no conflict notice', async () => {
  await waitFor('the directory sidebar', () => b.execute(() => Boolean(document.querySelector('[data-chapter-row]'))), 30_000);
  assert.deepEqual(storedTitles(), [{ title: '第一章：未命名', volume: null }]);

  // Clicked in the page, each as soon as the chapter before it shows, not when its save has answered.
  await b.executeAsync((count, done) => {
    const button = [...document.querySelectorAll('[data-directory-sidebar] button')].find((entry) => entry.textContent.trim() === '新建一章');
    const rows = () => document.querySelectorAll('[data-chapter-row]').length;
    const first = rows();
    let clicked = 0;
    const next = () => {
      if (clicked === count) return done();
      button.click();
      clicked += 1;
      const shown = () => (rows() >= first + clicked ? next() : requestAnimationFrame(shown));
      shown();
    };
    next();
  }, 5);

  const expected = ['第一章', '第二章', '第三章', '第四章', '第五章', '第六章'].map((number) => ({ title: `${number}：未命名`, volume: null }));
  const messageBox = () => isInPage(b, '[role="dialog"][aria-label="塔姆塞"]');
  await waitFor('every chapter in tamsel.db', () => storedTitles().length === expected.length);
  await waitFor('the directory saved, or a notice', async () => (await sidebarText()).match(/目录已保存|请刷新|重试/) || (await messageBox()));
  await pagePicture(app, 'quick-chapters');
  assert.equal(await messageBox(), false, 'no message box');
  assert.doesNotMatch(await sidebarText(), /另一台设备|请刷新|重试/);
  assert.deepEqual(storedTitles(), expected);
}, { timeoutMs: 90_000 });
