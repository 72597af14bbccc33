// The writing desk in the real app: a chapter that saves itself, the narrow-window rule,
// and pictures of the desk in light and night themes, in Chinese and English.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { appProcesses, findWindows, repoRoot, startApp } from '../lib/app.mjs';
import { contrastRatios } from '../lib/colours.mjs';
import { pagePicture, waitForDesk as waitForDeskOf, waitForSavedText, windowPicture } from '../lib/desk.mjs';
import { nextFrames, sleep, waitFor } from '../lib/waiting.mjs';

const app = await startApp();
afterAll(() => app.close());

const LINE = '灯下的人把信又读了一遍。';

const waitForDesk = () => waitForDeskOf(app);
const editorText = () => app.browser.execute(() => document.querySelector('.tamsel-editor')?.textContent ?? '');
const openPanes = () => app.browser.execute(() => document.querySelectorAll('.desk-pane-wrapper:not([hidden])').length);

test('text typed into the editor is still there after a restart', async () => {
  await waitForDesk();
  const editor = await app.browser.$('.ProseMirror.tamsel-editor');
  await editor.click();
  await app.browser.keys(['Control', 'End']);
  await app.browser.keys(LINE);
  assert.ok((await editorText()).includes(LINE));
  // Autosave runs 2 s after the last change; on a busy machine its write may take a while longer.
  const saveStatus = () => app.browser.execute(() => document.querySelector('.writing-editor-toolbar-actions [role="status"]')?.textContent ?? '');
  await waitForSavedText(app, LINE);
  await waitFor('the editor to say 已保存', async () => /已保存/.test(await saveStatus()), 10_000);

  await app.restart();
  await waitForDesk();
  assert.ok((await editorText()).includes(LINE), `after the restart the editor shows: ${await editorText()}`);
}, { timeoutMs: 90_000 });

/** The editor's scroll position, its selection, and whether it has the keyboard. */
const place = () =>
  app.browser.execute(() => {
    const surface = /** @type {any} */ (document.querySelector('.tamsel-editor')); // carries its Tiptap editor
    const { anchor, head } = surface.editor.state.selection;
    return { scrollTop: document.querySelector('.writing-editor-scroll').scrollTop, anchor, head, focused: document.activeElement === surface };
  });
const chapterNamed = (title) => app.browser.$(`[data-chapter-row]*=${title}`);

test('the caret, the selection and the scroll position come back after a restart and when returning to the chapter', async () => {
  await waitForDesk();
  // A chapter long enough to scroll, a selection in its middle and the view a good way down.
  const left = await app.browser.execute(() => {
    const surface = /** @type {any} */ (document.querySelector('.tamsel-editor')); // carries its Tiptap editor
    const paragraphs = Array.from({ length: 80 }, (_, n) => `<p>第${n + 1}段：雨夜里，驿道上只剩一盏孤灯，她把信折好塞进袖中。</p>`);
    surface.editor.commands.setContent(paragraphs.join(''), { emitUpdate: true });
    const scroller = document.querySelector('.writing-editor-scroll');
    scroller.scrollTop = 1005;
    let from = 0;
    surface.editor.state.doc.descendants((node, pos) => {
      if (from === 0 && node.isText && node.text.startsWith('第40段')) from = pos + 4;
    });
    surface.editor.commands.setTextSelection({ from, to: from + 6 });
    return { scrollTop: scroller.scrollTop, anchor: from, head: from + 6 };
  });
  assert.equal(left.scrollTop, 1005);
  await waitForSavedText(app, '第80段');
  // Kept once the view has rested; the restart's own save keeps it too.
  await waitFor('the place on the device', () =>
    app.browser.execute((head) => (localStorage.getItem('tamsel-chapter-places-v1') ?? '').includes(`"head":${head}`), left.head));

  await app.restart();
  await waitForDesk();
  const isLeftPlace = ({ scrollTop, anchor, head }) => scrollTop === left.scrollTop && anchor === left.anchor && head === left.head;
  await waitFor('the place after the restart', async () => isLeftPlace(await place()), 10_000)
    .catch(async (error) => assert.fail(`${error.message}: ${JSON.stringify(await place())}, not ${JSON.stringify(left)}`));
  assert.equal((await place()).focused, true, 'the editor has the keyboard when the desk opens');
  await windowPicture('desk-place-after-restart');

  // Another chapter opens at its start; coming back finds the place again.
  await (await app.browser.$('button=新建一章')).click();
  await waitFor('the new chapter at its start', async () => {
    const shown = await place();
    return shown.scrollTop === 0 && shown.head === 1;
  });
  await (await chapterNamed('第一章')).click();
  await waitFor('the place on returning', async () => isLeftPlace(await place()));
}, { timeoutMs: 120_000 });

test('closing the window right after typing keeps the text', async () => {
  await waitForDesk();
  const closer = path.join(app.home, 'wm_delete_window');
  execFileSync('cc', ['-o', closer, path.join(repoRoot, 'e2e', 'tools', 'wm_delete_window.c'), '-lX11']);
  const editor = await app.browser.$('.ProseMirror.tamsel-editor');
  await editor.click();
  await app.browser.keys(['Control', 'End']);
  await app.browser.keys('合上窗子之前的最后一句。');
  // Well inside the 2 s of the autosave: only the flush before closing can keep it.
  const [win] = findWindows('塔姆塞');
  execFileSync(closer, [win.id]);
  const started = Date.now();
  while (appProcesses(app.home).length > 0) {
    if (Date.now() - started > 10_000) throw new Error('the app did not exit after its window was closed');
    await sleep(50);
  }
  try { await app.browser.deleteSession(); } catch { /* gone with the process */ }
  app.browser = null;
  await app.openSession();
  await waitForDesk();
  assert.ok((await editorText()).includes('合上窗子之前的最后一句。'), `after reopening: ${await editorText()}`);
}, { timeoutMs: 90_000 });

// An overlay bar takes no room and fades in and out while the writer types, the text's scroller
// redrawn at every frame of the fade; the page's own slim bar (7 px, styles/index.css) stands still.
test("the text's scroll bar is the page's slim bar and takes its room in the layout", async () => {
  await waitForDesk();
  const bar = await app.browser.execute(() => {
    const scroller = document.querySelector('.writing-editor-scroll');
    const surface = /** @type {any} */ (document.querySelector('.tamsel-editor')); // carries its Tiptap editor
    surface.style.minHeight = '5000px'; // overflows whatever the chapter holds
    const width = scroller.offsetWidth - scroller.clientWidth;
    surface.style.minHeight = '';
    return { width, standard: getComputedStyle(scroller).scrollbarWidth ?? 'auto' };
  });
  assert.deepEqual(bar, { width: 7, standard: 'auto' });
});

test('a window taller than 1.5 times its width shows at most one side pane', async () => {
  await waitForDesk();
  assert.equal(await openPanes(), 2, 'a wide window opens with both side panes');
  await app.browser.setWindowRect(null, null, 980, 1500);
  await app.browser.waitUntil(
    () => app.browser.execute(() => window.innerHeight > window.innerWidth * 1.5),
    { timeout: 10_000, interval: 100, timeoutMsg: 'the window did not become tall' },
  );
  await app.browser.waitUntil(async () => (await openPanes()) === 0, { timeout: 5_000, timeoutMsg: 'becoming narrow closed no pane' });

  for (const hint of ['展开章节栏', '展开 AI 助手', '展开章节栏']) {
    await (await app.browser.$(`button[title="${hint}"]`)).click();
    await nextFrames(app.browser);
    assert.equal(await openPanes(), 1, `after "${hint}" exactly one side pane is open`);
  }
  await windowPicture('desk-tall-window');
  await app.browser.setWindowRect(null, null, 1200, 800);
  await app.browser.waitUntil(() => app.browser.execute(() => window.innerWidth >= 1100), { timeout: 10_000 });
}, { timeoutMs: 60_000 });

test('pictures of the desk in light and night themes, in Chinese and English', async () => {
  const shown = [];
  for (const [language, theme] of [['zh-CN', 'saffel'], ['zh-CN', 'night'], ['en', 'saffel'], ['en', 'night']]) {
    await app.browser.execute((l, t) => {
      localStorage.setItem('tamsel-language', l);
      localStorage.setItem('tamsel-interface-theme', t);
    }, language, theme);
    await app.browser.refresh();
    await app.waitForPage();
    await waitForDesk();
    await app.browser.waitUntil(
      () => app.browser.execute(() => [...document.images].every((img) => img.complete) && document.fonts.status === 'loaded'),
      { timeout: 10_000, interval: 100 },
    );
    const page = await app.browser.execute(() => ({
      lang: document.documentElement.lang,
      theme: document.documentElement.dataset.theme,
      loading: Boolean(document.querySelector('.tamsel-loading-screen')),
    }));
    assert.deepEqual(page, { lang: language, theme, loading: false });
    shown.push(await windowPicture(`desk-${language}-${theme}`));
  }
  console.log(`# pictures: ${shown.map((file) => path.relative(process.cwd(), file)).join(', ')}`);
}, { timeoutMs: 90_000 });

/** The placeholder cover's title colour and each colour of its gradient, as computed. */
const coverColours = (selector) =>
  app.browser.execute((selector) => {
    const cover = document.querySelector(selector);
    const title = [...cover.querySelectorAll('span')].find((span) => span.textContent.trim() !== '');
    return { text: getComputedStyle(title).color, stops: getComputedStyle(cover).backgroundImage.match(/(rgba?|oklch|oklab|color)\([^)]*\)/g) ?? [] };
  }, selector);

test("a work's placeholder cover shows its title readable in every theme, beside the work list and on the bookshelf", async () => {
  await app.browser.execute(() => {
    localStorage.setItem('tamsel-language', 'zh-CN');
    localStorage.setItem('tamsel-interface-theme', 'saffel');
  });
  await app.browser.refresh();
  await app.waitForPage();
  await waitForDesk();
  await (await app.browser.$('button=打开书架')).click();
  const shelfCover = '[role="dialog"] [data-book-cover="placeholder"]';
  await waitFor('the bookshelf', () => app.browser.execute((selector) => Boolean(document.querySelector(selector)), shelfCover));
  for (const theme of ['saffel', 'matcha', 'sakura', 'mist', 'night']) {
    await app.browser.execute((theme) => document.documentElement.setAttribute('data-theme', theme), theme);
    for (const [place, selector] of [['sidebar', '[data-directory-sidebar] [data-book-cover="placeholder"]'], ['bookshelf', shelfCover]]) {
      const { text, stops } = await coverColours(selector);
      assert.equal(stops.length, 3, `the ${place} cover's gradient in ${theme}: ${stops}`);
      const ratios = await contrastRatios(app.browser, stops.map((stop) => [text, stop]));
      for (const { ratio } of ratios) assert.ok(ratio >= 4.5, `the ${place} cover's title in ${theme}: contrast ${ratio.toFixed(2)} (${text} on ${stops})`);
    }
  }
  await pagePicture(app, 'desk-bookshelf-cover-night');
  await app.browser.execute(() => document.documentElement.setAttribute('data-theme', 'saffel'));
  await app.browser.keys('Escape');
}, { timeoutMs: 60_000 });
