// Chinese text in the interface and in every editor font, read from the screen: with the system's
// fonts as this machine has them, and with every Chinese font of the system hidden from the app,
// where the fonts the page bundles must draw it. Two different characters drawn alike are the
// missing-glyph box. A font choice the system has no family of says so on its card.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { environmentFor, startApp } from '../lib/app.mjs';
import { EDITOR_SELECTOR, pagePicture, waitForDesk } from '../lib/desk.mjs';
import { drawnAlike, drawnIn, readPng } from '../lib/pictures.mjs';
import { nextFrames, waitForGone } from '../lib/waiting.mjs';

const NOTE = '未安装，使用内置字体';
// The system families each font choice looks for, first choice first; the others have none.
const SYSTEM_FAMILIES = {
  'source-serif': ['Noto Serif CJK SC', 'Source Han Serif SC', 'Source Han Serif CN', 'Songti SC', 'SimSun'],
  'source-sans': ['Noto Sans CJK SC', 'Source Han Sans SC', 'Source Han Sans CN', 'PingFang SC', 'Microsoft YaHei'],
  kai: ['Kaiti SC', 'STKaiti', 'KaiTi', 'KaiTi_GB2312', 'AR PL UKai CN', 'AR PL KaitiM GB', 'LXGW WenKai'],
  fangsong: ['FangSong', 'STFangsong', 'FangSong_GB2312', 'FandolFang'],
};
const FONT_IDS = ['system', 'source-serif', 'wenkai', 'source-sans', 'kai', 'fangsong'];
// Nothing in it the proofreading flags: every character on the same ground.
const TEXT = '夜里风大。';

/** The family names fontconfig knows in `env`, folded as it compares them (case and spaces aside). */
const fold = (family) => family.toLowerCase().replace(/\s+/g, '');
const systemFamilies = (env = process.env) =>
  new Set(execFileSync('fc-list', ['--format=%{family}\\n'], { env, encoding: 'utf8' }).split(/[\n,]/).filter(Boolean).map(fold));

/** The boxes of the first `count` Chinese characters under `selector`: [{ char, left, top, width, height }]. */
const charBoxes = (browser, selector, count) =>
  browser.execute(
    (css, count) => {
      const boxes = [];
      const root = document.querySelector(css);
      if (!root) return boxes;
      const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
      const range = document.createRange();
      for (let node = /** @type {Text | null} */ (walker.nextNode()); node && boxes.length < count; node = /** @type {Text | null} */ (walker.nextNode())) {
        for (let at = 0; at < node.length && boxes.length < count; at += 1) {
          if (!/[\u4e00-\u9fff]/.test(node.textContent[at])) continue;
          range.setStart(node, at);
          range.setEnd(node, at + 1);
          const { left, top, width, height } = range.getBoundingClientRect();
          boxes.push({ char: node.textContent[at], left, top, width, height });
        }
      }
      return boxes;
    },
    selector,
    count,
  );

/** Asserts that the characters of `selector` show as characters: drawn, and no two different ones alike. */
async function assertCharactersDrawn(app, selector, picture, what) {
  await app.browser.execute(() => document.fonts.ready.then(() => true));
  await nextFrames(app.browser);
  const boxes = await charBoxes(app.browser, selector, 4);
  assert.ok(boxes.length >= 2, `${what}: Chinese text under ${selector}`);
  const shot = readPng(await pagePicture(app, picture));
  for (const box of boxes) assert.ok(drawnIn(shot, box), `${what}: 「${box.char}」 is drawn`);
  for (const [i, a] of boxes.entries()) {
    for (const b of boxes.slice(i + 1)) {
      if (a.char === b.char) continue;
      assert.ok(!drawnAlike(shot, a, b), `${what}: 「${a.char}」 and 「${b.char}」 are drawn as two characters, not the missing-glyph box`);
    }
  }
}

async function openFontSettings(app) {
  await (await app.browser.$('button[aria-label="设置"]')).click();
  await (await app.browser.$('[data-font-card]')).waitForExist({ timeout: 5000 });
  await app.browser.execute(() => document.querySelector('[data-font-card="kai"]').scrollIntoView({ block: 'center' }));
}

async function closeSettings(app) {
  await app.browser.keys('Escape');
  await waitForGone(app.browser, 'the settings to close', '[role="dialog"]');
}

/** { font id: its card's note, or null } as the settings show them. */
const cardNotes = (app) =>
  app.browser.execute(() =>
    Object.fromEntries([...document.querySelectorAll('[data-font-card]')].map((card) => [card.dataset.fontCard, card.querySelector('[data-choice-note]')?.textContent ?? null])),
  );

// One app at a time: the app registers itself on the session bus.
let running = null;
afterAll(() => running?.close());
async function start(options) {
  await running?.close();
  running = await startApp(options);
  await waitForDesk(running);
  return running;
}

test("a font choice says so on its card when the system has none of its families, and only then", async () => {
  const app = await start();
  const installed = systemFamilies(app.env);
  await openFontSettings(app);
  const notes = await cardNotes(app);
  await pagePicture(app, 'fonts-cards');
  await closeSettings(app);
  assert.deepEqual(Object.keys(notes).sort(), [...FONT_IDS].sort());
  for (const id of FONT_IDS) {
    const missing = (SYSTEM_FAMILIES[id] ?? []).length > 0 && SYSTEM_FAMILIES[id].every((family) => !installed.has(fold(family)));
    assert.equal(notes[id], missing ? NOTE : null, `the ${id} card (the system has ${missing ? 'none' : 'one'} of its families)`);
  }
  await assertCharactersDrawn(app, 'header', 'fonts-interface', 'the interface');
}, { timeoutMs: 60_000 });

test('with no Chinese font on the system, the interface and every editor font still show Chinese', async () => {
  // Fontconfig, as the app is started, is told to pass over every file that draws 写.
  const home = mkdtempSync(path.join(os.tmpdir(), 'tamsel-e2e-'));
  const files = [...new Set(execFileSync('fc-list', [':charset=5199', 'file'], { encoding: 'utf8' }).split('\n').map((line) => line.replace(/:\s*$/, '')).filter(Boolean))];
  const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  mkdirSync(path.join(home, '.config', 'fontconfig'), { recursive: true });
  writeFileSync(
    path.join(home, '.config', 'fontconfig', 'fonts.conf'),
    `<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig><selectfont><rejectfont>\n${files.map((file) => `<glob>${escape(file)}</glob>`).join('\n')}\n</rejectfont></selectfont></fontconfig>\n`,
  );
  const left = execFileSync('fc-list', [':charset=5199', 'file'], { env: environmentFor(home), encoding: 'utf8' }).trim();
  assert.equal(left, '', 'fontconfig finds no font for Chinese in the test HOME');

  const app = await start({ home });
  await assertCharactersDrawn(app, 'header', 'fonts-none-header', 'the header');
  await assertCharactersDrawn(app, 'button[aria-label="设置"]', 'fonts-none-button', 'a button');

  await app.browser.execute((css) => document.querySelector(css)?.focus(), EDITOR_SELECTOR);
  await app.browser.keys([...TEXT]);
  for (const id of FONT_IDS) {
    await openFontSettings(app);
    await (await app.browser.$(`[data-font-card="${id}"]`)).click();
    const notes = await cardNotes(app);
    if (id === 'system') await pagePicture(app, 'fonts-none-cards');
    await closeSettings(app);
    assert.equal(notes[id], SYSTEM_FAMILIES[id] ? NOTE : null, `the ${id} card says whether the bundled font draws it`);
    await assertCharactersDrawn(app, `${EDITOR_SELECTOR} p`, `fonts-none-editor-${id}`, `the editor in the ${id} font`);
  }
}, { timeoutMs: 120_000 });
