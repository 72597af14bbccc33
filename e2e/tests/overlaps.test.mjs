// Floating panels, menus and docks in the real app, at its default 1200 × 800 window and at its
// smallest, 980 × 680: none of them hides a control the writer needs. A control counts as shown when
// the element at the middle of its visible part is the control itself (or inside it).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { startAi } from '../../tests/fakes/client.mjs';
import { afterAll, test } from '../lib/harness.mjs';
import { startApp } from '../lib/app.mjs';
import { dragAndHold } from '../lib/pointer.mjs';
import { ASSISTANT_PANEL, runQuickAction, useLoopbackProvider } from '../lib/assistant.mjs';
import { EDITOR_SELECTOR, pagePicture, waitForDesk, waitForSavedText } from '../lib/desk.mjs';
import { waitFor } from '../lib/waiting.mjs';

const ai = await startAi();
const app = await startApp();
afterAll(async () => {
  await app.close();
  await ai.stop();
});

const CONTROLS = 'button, a[href], input:not([type="hidden"]), select, textarea, [contenteditable="true"], [role="separator"]';

/**
 * The elements inside `scope` (outside `except`) that show something else at the middle of their
 * visible part, each as its name and what covers it. A part scrolled out of its pane is not
 * visible; with `reveal`, each element is first scrolled into view, as the writer would scroll to it.
 */
const coveredControls = (scope, except = null, { selector = CONTROLS, reveal = false } = {}) =>
  app.browser.execute(
    (scope, except, selector, reveal) => {
      const skip = except ? document.querySelector(except) : null;
      const visiblePart = (element) => {
        const rect = element.getBoundingClientRect();
        let box = { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom };
        for (let parent = element.parentElement; parent; parent = parent.parentElement) {
          const style = getComputedStyle(parent);
          if (!/auto|scroll|hidden|clip/.test(style.overflowX + style.overflowY)) continue;
          const clip = parent.getBoundingClientRect();
          box = { left: Math.max(box.left, clip.left), top: Math.max(box.top, clip.top), right: Math.min(box.right, clip.right), bottom: Math.min(box.bottom, clip.bottom) };
        }
        box = { left: Math.max(box.left, 0), top: Math.max(box.top, 0), right: Math.min(box.right, innerWidth), bottom: Math.min(box.bottom, innerHeight) };
        return box.right - box.left >= 1 && box.bottom - box.top >= 1 ? box : null;
      };
      const covered = [];
      for (const root of document.querySelectorAll(scope)) {
        for (const control of root.querySelectorAll(selector)) {
          if (skip?.contains(control) || control.getBoundingClientRect().width === 0) continue;
          if (reveal) control.scrollIntoView({ block: 'nearest', inline: 'nearest' });
          const box = visiblePart(control);
          if (!box) continue;
          const shown = document.elementFromPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
          if (shown && (shown === control || control.contains(shown))) continue;
          const name = control.getAttribute('aria-label') || control.getAttribute('placeholder') || control.textContent.trim().slice(0, 20) || control.tagName;
          covered.push(`${name} under ${shown?.closest('[aria-label], [role]')?.getAttribute('aria-label') ?? shown?.tagName}`);
        }
      }
      return covered;
    },
    scope,
    except,
    selector,
    reveal,
  );

/** The pairs of controls and times inside `scope` whose boxes overlap, which the middle-point check above can miss. */
const overlappingParts = (scope) =>
  app.browser.execute((scope) => {
    const parts = [...document.querySelectorAll(`${scope} button, ${scope} input, ${scope} [data-music-position], ${scope} [data-music-duration]`)]
      .map((element) => ({ name: element.getAttribute('aria-label') ?? element.textContent.trim(), box: element.getBoundingClientRect() }))
      .filter(({ box }) => box.width > 0);
    const pairs = [];
    parts.forEach((a, i) => parts.slice(i + 1).forEach((b) => {
      const across = Math.min(a.box.right, b.box.right) - Math.max(a.box.left, b.box.left);
      const down = Math.min(a.box.bottom, b.box.bottom) - Math.max(a.box.top, b.box.top);
      if (across > 0.5 && down > 0.5) pairs.push(`${a.name} / ${b.name}`);
    }));
    return pairs;
  }, scope);

/** The companion's box, in whole pixels, or null when it is not shown. */
const companionBox = () =>
  app.browser.execute(() => {
    const panel = document.querySelector('[data-floating-companion]');
    if (!panel) return null;
    const rect = panel.getBoundingClientRect();
    return { x: Math.round(rect.left), y: Math.round(rect.top), width: Math.round(rect.width), dock: panel.dataset.companionDock };
  });
const storedPlace = async () => JSON.parse(await app.browser.execute(() => localStorage.getItem('tamsel-floating-position')));

/** Resizes the window and waits until the page has its new size and the desk has settled on it. */
async function resizeTo(width, height) {
  await app.browser.setWindowRect(null, null, width, height);
  await waitFor(`a window of ${width} × ${height}`, () => app.browser.execute((w, h) => innerWidth === w && innerHeight === h, width, height));
  // The columns move over 200 ms; the checks look at where they end.
  await app.browser.executeAsync((done) => setTimeout(() => requestAnimationFrame(() => done()), 300));
}

async function restartAt1200() {
  await app.restart();
  await waitForDesk(app);
  await resizeTo(1200, 800);
}

test('on a first start the floating companion covers no control of the desk, and a stored place off the desk is mended', async () => {
  await waitForDesk(app);
  assert.deepEqual(await app.browser.execute(() => [innerWidth, innerHeight]), [1200, 800]);
  // At the foot of the assistant, which ends above it.
  assert.deepEqual(await companionBox(), { x: 1200 - 20 - 276, y: 800 - 20 - 158, width: 276, dock: 'right-pane' });
  assert.deepEqual(await storedPlace(), { x: 904, y: 622 });
  assert.ok(await app.browser.execute(() => Boolean(document.querySelector('textarea[placeholder="也可以直接问我…"]'))));
  assert.deepEqual(await coveredControls('.desk-root', '[data-floating-companion]'), []);
  assert.deepEqual(await coveredControls('[data-floating-companion]'), []);
  await pagePicture(app, 'overlaps-companion-first-start');
  // A look at the goals, expanded, grows it upward from its corner, where the pane makes room again.
  await (await app.browser.$('button[aria-label="展开悬浮助手"]')).click();
  assert.deepEqual(await companionBox(), { x: 1200 - 20 - 286, y: 800 - 20 - 318, width: 286, dock: 'right-pane' });
  assert.deepEqual(await coveredControls('.desk-root', '[data-floating-companion]'), []);
  await (await app.browser.$('button[aria-label="收起悬浮助手"]')).click();
  assert.deepEqual(await companionBox(), { x: 904, y: 622, width: 276, dock: 'right-pane' });

  // A place stored over a control, outside the window, or at the left is mended to the corner of its side.
  for (const [stored, box] of [
    [{ x: 880, y: 550 }, { x: 904, y: 622, width: 276, dock: 'right-pane' }],
    [{ x: 5000, y: -300 }, { x: 904, y: 622, width: 276, dock: 'right-pane' }],
    [{ x: 10, y: 300 }, { x: 20, y: 622, width: 260, dock: 'left-pane' }],
  ]) {
    await app.browser.execute((place) => localStorage.setItem('tamsel-floating-position', JSON.stringify(place)), stored);
    await app.browser.refresh();
    await app.waitForPage();
    await waitForDesk(app);
    assert.deepEqual(await companionBox(), box, `stored ${JSON.stringify(stored)}`);
    assert.deepEqual(await storedPlace(), { x: box.dock === 'left-pane' ? 20 : 904, y: 622 });
    assert.deepEqual(await coveredControls('.desk-root', '[data-floating-companion]'), []);
  }
  // Dragged across the window, it docks at the side it is left on.
  const release = await dragAndHold(app.browser, await app.browser.$('[data-floating-companion] header span'), 1000, 400, 300);
  await release();
  await waitFor('the companion at the right', async () => (await companionBox())?.dock === 'right-pane');
  assert.deepEqual(await storedPlace(), { x: 904, y: 622 });
}, { timeoutMs: 90_000 });

const rowCount = () => app.browser.execute(() => document.querySelectorAll('[data-chapter-row]').length);

/** Opens the menu of the first or last chapter row wholly shown in the sidebar; answers the menu's box and the pane's. */
const openRowMenu = (which) =>
  app.browser.execute((which) => {
    const pane = document.querySelector('[data-directory-sidebar]').getBoundingClientRect();
    const rows = [...document.querySelectorAll('[data-chapter-row]')].filter((row) => {
      const rect = row.getBoundingClientRect();
      return rect.top >= pane.top && rect.bottom <= pane.bottom;
    });
    (which === 'first' ? rows[0] : rows.at(-1)).querySelector('button[aria-expanded]').click();
    return { top: pane.top, bottom: pane.bottom };
  }, which);

test("a chapter row's menu stays inside the sidebar's visible pane, opening upward near its bottom", async () => {
  // Added in the chapter manager, which runs one action at a time and says so by its buttons.
  await app.browser.execute(() => [...document.querySelectorAll('[data-directory-sidebar] button')].find((b) => b.textContent.startsWith('管理')).click());
  const addButton = () =>
    app.browser.execute(() => {
      const button = [.../** @type {NodeListOf<HTMLButtonElement>} */ (document.querySelectorAll('[role="dialog"] button'))].find((b) => b.textContent.trim() === '新建未分卷章节');
      return button ? { enabled: !button.disabled } : null;
    });
  while ((await rowCount()) < 15) {
    await waitFor('the manager ready for another chapter', async () => (await addButton())?.enabled);
    const before = await rowCount();
    await app.browser.execute(() => [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent.trim() === '新建未分卷章节').click());
    await waitFor('the new chapter row', async () => (await rowCount()) > before);
  }
  await waitFor('the last chapter added', async () => (await addButton())?.enabled);
  await (await app.browser.$('button[aria-label="关闭章节管理"]')).click();
  await waitFor('the manager to close', () => app.browser.execute(() => !document.querySelector('[role="dialog"]')));
  await app.browser.execute(() => {
    const pane = document.querySelector('[data-directory-sidebar]');
    pane.scrollTop = pane.scrollHeight;
  });
  for (const [which, side] of [['first', 'below'], ['last', 'above']]) {
    const pane = await openRowMenu(which);
    const menu = await waitFor('the open menu', () =>
      app.browser.execute(() => {
        const menu = document.querySelector('[data-chapter-row] [role="menu"]');
        return menu && { side: menu.dataset.menuSide, top: menu.getBoundingClientRect().top, bottom: menu.getBoundingClientRect().bottom, entries: [...menu.querySelectorAll('button')].map((b) => b.textContent) };
      }),
    );
    assert.equal(menu.side, side, `the ${which} row's menu side`);
    assert.ok(menu.top >= pane.top && menu.bottom <= pane.bottom, `the ${which} row's menu ${menu.top}..${menu.bottom} inside the pane ${pane.top}..${pane.bottom}`);
    assert.equal(menu.entries.at(-1), '删除');
    assert.deepEqual(await coveredControls('[data-chapter-row] [role="menu"]'), []);
    if (which === 'last') await pagePicture(app, 'overlaps-chapter-menu-near-bottom');
    await app.browser.keys('Escape');
    await waitFor('the menu to close', () => app.browser.execute(() => !document.querySelector('[role="menu"]')));
  }
}, { timeoutMs: 90_000 });

/** The dock's box in its editor column: its distance from each edge. */
const dockInColumn = () =>
  app.browser.execute(() => {
    const dock = document.querySelector('.story-reference-dock');
    const column = document.querySelector('.desk-centre')?.getBoundingClientRect();
    if (!dock || dock.style.visibility === 'hidden' || !column) return null;
    const rect = dock.getBoundingClientRect();
    return { left: rect.left - column.left, top: rect.top - column.top, right: column.right - rect.right, bottom: column.bottom - rect.bottom };
  });

test("the pinned reference dock moves off the proofreading panel's controls while the panel is open, and back after", async () => {
  await app.browser.execute(() => window.dispatchEvent(new CustomEvent('tamsel-open-story-workspace', { detail: { tab: 'characters' } })));
  await (await app.browser.$('button[aria-label="固定在写作区旁边"]')).click();
  const corner = await waitFor('the pinned dock', dockInColumn);
  assert.deepEqual([Math.round(corner.right), Math.round(corner.bottom)], [8, 8]);

  await (await app.browser.$('button=错别字')).click();
  await waitFor('the proofreading panel', () => app.browser.execute(() => Boolean(document.querySelector('[data-proofreading-panel]'))));
  assert.ok(await app.browser.execute(() => Boolean(document.querySelector('[data-proofreading-panel] input[placeholder="人名、地名或自造词"]'))));
  assert.deepEqual(await coveredControls('[data-proofreading-panel]'), []);
  const aside = await dockInColumn();
  for (const edge of ['left', 'top', 'right', 'bottom']) assert.ok(aside[edge] >= 8 - 0.5, `the dock keeps 8 px from the column's ${edge} edge: ${JSON.stringify(aside)}`);
  await pagePicture(app, 'overlaps-dock-beside-proofreading');

  await (await app.browser.$('button=错别字')).click();
  await waitFor('the dock back in its corner', async () => {
    const place = await dockInColumn();
    return Math.round(place.right) === 8 && Math.round(place.bottom) === 8;
  });
  // The writer's place was kept all along.
  const stored = JSON.parse(await app.browser.execute(() => localStorage.getItem('tamsel-story-reference-position')));
  assert.deepEqual(stored, { x: Math.round(corner.left), y: Math.round(corner.top) });
  await (await app.browser.$('button[aria-label="关闭对照"]')).click();
}, { timeoutMs: 60_000 });

test("the writing calendar's month view shows its footnote whole in months of every length, six weeks included", async () => {
  await (await app.browser.$('button[aria-label="码字日历"]')).click();
  const dialog = await app.browser.$('[role="dialog"][aria-labelledby="writing-calendar-title"]');
  await dialog.waitForExist({ timeout: 5000 });
  await (await dialog.$('button=月历')).click();
  const month = () =>
    app.browser.execute(() => {
      const footnote = document.querySelector('[data-calendar-footnote]');
      const scroller = footnote.closest('.overflow-y-auto');
      const box = scroller.getBoundingClientRect();
      const rect = footnote.getBoundingClientRect();
      return {
        weeks: document.querySelectorAll('[data-day]').length / 7,
        label: document.querySelector('[data-period-label]').textContent,
        whole: rect.top >= box.top && rect.bottom <= box.bottom && rect.bottom <= innerHeight,
        unscrolled: scroller.scrollHeight <= scroller.clientHeight,
        over: scroller.scrollHeight - scroller.clientHeight,
      };
    });
  const seen = new Set();
  for (let step = 0; step < 14 && !seen.has(6); step += 1) {
    const shown = await waitFor('the month view', async () => {
      const state = await month();
      return state.weeks >= 4 && state;
    });
    if (!seen.has(shown.weeks)) {
      seen.add(shown.weeks);
      assert.ok(shown.whole && shown.unscrolled, `${shown.label} (${shown.weeks} weeks): footnote whole ${shown.whole}, no scrolling ${shown.unscrolled} (${shown.over} px over)`);
      await pagePicture(app, `overlaps-calendar-month-${shown.weeks}-weeks`);
    }
    await (await dialog.$('button[aria-label="下一个周期"]')).click();
  }
  assert.ok(seen.has(6), `a month of six weeks was shown: ${[...seen]}`);
  await app.browser.keys('Escape');
}, { timeoutMs: 60_000 });

// What the assistant shows: its controls (the quick actions with 帮我优化, the question field and
// the send button), its answer and its error.
const ASSISTANT_PARTS = `${CONTROLS}, [data-reply-area], [data-ai-error]`;

/** Nothing covers the assistant's parts, scrolled into view one by one, nor the companion's controls. */
async function assertAssistantClear(where) {
  assert.deepEqual(await coveredControls(ASSISTANT_PANEL, null, { selector: ASSISTANT_PARTS, reveal: true }), [], `the assistant ${where}`);
  assert.deepEqual(await coveredControls('[data-floating-companion]'), [], `the companion ${where}`);
}

const CHAPTER_TEXT = '雪夜里，林枫推开山门，看见师姐站在石阶下。她说宗门已经没有退路，明天一早就要下山。';

test('after a quick action the assistant\'s answer, error, question field and buttons lie clear of the companion at every size and after a restart', async () => {
  await (await app.browser.$(EDITOR_SELECTOR)).click();
  await app.browser.keys(CHAPTER_TEXT);
  await waitForSavedText(app, CHAPTER_TEXT.slice(-8));
  await useLoopbackProvider(app, ai.url);
  assert.ok(await app.browser.execute(() => Boolean(document.querySelector('[data-quick-action="optimize"]'))), '帮我优化 is there');

  await ai.script(['html-502']);
  await runQuickAction(app, 'plot');
  assert.ok(await app.browser.execute(() => Boolean(document.querySelector('[data-reply-area] [data-ai-error]'))), 'the error is shown');
  await assertAssistantClear('with an error at 1200 × 800');
  await runQuickAction(app, 'next');
  await assertAssistantClear('with an answer at 1200 × 800');
  await pagePicture(app, 'overlaps-assistant-answer-1200');

  // The smallest window folds the panes away: the assistant comes over the editor with its answer kept.
  await resizeTo(980, 680);
  assert.equal(await companionBox(), null, 'a crowded desk folds the companion away');
  await (await app.browser.$('button[title="展开 AI 助手"]')).click();
  await waitFor('the assistant over the editor', () => app.browser.execute(() => Boolean(document.querySelector('.desk-pane-wrapper-over [data-reply-area]'))));
  await assertAssistantClear('at 980 × 680');
  await pagePicture(app, 'overlaps-assistant-answer-980');
  // The companion comes over the editor in its place, one at a time.
  await (await app.browser.$('button[aria-label="今日写作"]')).click();
  await waitFor('the companion', async () => (await companionBox()) !== null);
  assert.equal(await app.browser.execute(() => document.querySelector('.desk-pane-wrapper-over')), null);
  assert.deepEqual(await coveredControls('[data-floating-companion]'), []);
  // Back in the text, the desk folds it away again.
  await (await app.browser.$(EDITOR_SELECTOR)).click();
  await waitFor('the companion folded away', async () => (await companionBox()) === null);

  await resizeTo(1200, 800);
  assert.deepEqual(await companionBox(), { x: 904, y: 622, width: 276, dock: 'right-pane' });
  await assertAssistantClear('after shrinking and growing the window');

  await restartAt1200();
  assert.deepEqual(await companionBox(), { x: 904, y: 622, width: 276, dock: 'right-pane' });
  await runQuickAction(app, 'twist');
  await assertAssistantClear('after a restart');
}, { timeoutMs: 240_000 });

test('the music panel\'s controls, the volume among them, are reachable beside the companion at 1200 × 800 and 980 × 680', async () => {
  const wav = path.join(app.home, '雨声.wav');
  execFileSync('sox', ['-n', '-r', '22050', '-c', '1', wav, 'synth', '2', 'sine', '440', 'vol', '0.1']);
  const musicPanel = '[data-music-panel]';
  await (await app.browser.$('button[aria-label="音乐"]')).click();
  await (await app.browser.$(musicPanel)).waitForExist({ timeout: 5000 });
  await (await app.browser.$('[data-music-input]')).addValue(wav);
  await waitFor('the track in the playlist', () => app.browser.execute(() => document.querySelectorAll('[data-music-track]').length === 1));

  const reachable = async (where) => {
    const names = await app.browser.execute((selector) =>
      [...document.querySelectorAll(`${selector} button, ${selector} input`)].map((control) => control.getAttribute('aria-label') ?? control.textContent.trim()), musicPanel);
    for (const name of ['收起歌单', '关闭音乐舱（音乐继续播放）', '开启单曲循环', '从歌单移除', '音乐音量']) assert.ok(names.includes(name), `${name} ${where}: ${names}`);
    assert.deepEqual(await coveredControls(musicPanel), [], `the music panel ${where}`);
    assert.deepEqual(await coveredControls('[data-floating-companion]'), [], `the companion ${where}`);
    // Over a roomy desk it takes the editor's column: the docked panes' controls stay in reach.
    assert.deepEqual(await coveredControls('.desk-pane-wrapper:not([hidden]):not(.desk-pane-wrapper-over)'), [], `the docked panes ${where}`);
    const sliders = await app.browser.execute((selector) => ['音乐进度', '音乐音量'].map((name) => document.querySelector(`${selector} input[aria-label="${name}"]`).getBoundingClientRect().width), musicPanel);
    assert.ok(sliders[0] > 200 && sliders[1] > 40, `the progress and volume sliders are ${sliders} px wide ${where}`);
    assert.deepEqual(await overlappingParts(musicPanel), [], `the music panel's parts overlap ${where}`);
  };
  await reachable('at 1200 × 800');
  await pagePicture(app, 'overlaps-music-1200');
  await resizeTo(980, 680);
  await reachable('at 980 × 680');
  await pagePicture(app, 'overlaps-music-980');
  // The companion brought over the editor puts the music panel away, and the music panel the companion.
  await (await app.browser.$('button[aria-label="今日写作"]')).click();
  await waitFor('the companion', async () => (await companionBox()) !== null);
  assert.equal(await app.browser.execute((selector) => document.querySelector(selector), musicPanel), null);
  await (await app.browser.$('button[aria-label="音乐"]')).click();
  await waitFor('the music panel', () => app.browser.execute((selector) => Boolean(document.querySelector(selector)), musicPanel));
  assert.equal(await companionBox(), null);
  await reachable('at 980 × 680 after the companion');
  await resizeTo(1200, 800);
  await (await app.browser.$('button[aria-label="音乐"]')).click();
}, { timeoutMs: 90_000 });
