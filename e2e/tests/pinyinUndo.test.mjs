// Typing through a real pinyin input method (ibus with libpinyin) on X keys: one Ctrl+Z takes back one
// committed word, never the pinyin and never the whole burst typed without a half-second pause.
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { findWindows, startApp } from '../lib/app.mjs';
import { EDITOR_SELECTOR, pagePicture, waitForDesk } from '../lib/desk.mjs';
import { startPinyin } from '../lib/inputMethod.mjs';
import { waitFor } from '../lib/waiting.mjs';

const home = mkdtempSync(path.join(os.tmpdir(), 'tamsel-e2e-'));
const pinyin = await startPinyin(home);
const app = await startApp({ home, env: pinyin.env });
afterAll(async () => {
  await app.close();
  pinyin.stop();
});
const b = app.browser;

const editorText = () => b.execute((selector) => document.querySelector(selector)?.textContent ?? '', EDITOR_SELECTOR);
const HAN = /^\p{Script=Han}+$/u;

/** What the editor shows once it has taken `count` Han characters after `before`, and no pinyin letters. */
function waitForCommitted(before, count) {
  return waitFor(`${count} committed characters after “${before}”`, async () => {
    const text = await editorText();
    const added = text.startsWith(before) ? text.slice(before.length) : '';
    return [...added].length === count && HAN.test(added) ? text : null;
  });
}

test('one Ctrl+Z takes back one committed word', async () => {
  await waitForDesk(app);
  await (await b.$(EDITOR_SELECTOR)).click();
  await b.keys(['Control', 'End']);
  const [win] = findWindows();
  assert.ok(win, 'the window is open');
  pinyin.focus(win.id);

  const start = await editorText();
  // Four syllables, each committed with a space as soon as it is typed: a steady hand, never the
  // half-second pause after which the editor's history would start a new step by itself.
  pinyin.type('deng xia de ren ');
  const typed = await waitForCommitted(start, 4);
  await pagePicture(app, 'pinyin-undo-typed');

  const [first, second, third] = [...typed.slice(start.length)];
  pinyin.key('ctrl+z');
  await waitForCommitted(start, 3).catch(async (error) => {
    throw new Error(`${error.message}; after one Ctrl+Z the editor shows “${(await editorText()).slice(start.length)}” of “${typed.slice(start.length)}”`);
  });
  pinyin.key('ctrl+z');
  assert.equal((await waitForCommitted(start, 2)).slice(start.length), `${first}${second}`);
  // Redo brings the word back.
  pinyin.key('ctrl+shift+z');
  assert.equal((await waitForCommitted(start, 3)).slice(start.length), `${first}${second}${third}`);
  await pagePicture(app, 'pinyin-undo-after');
}, { timeoutMs: 90_000 });
