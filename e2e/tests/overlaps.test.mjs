// Floating panels, menus and docks in the real app at its default 1200 × 800 window: none of them
// hides a control the writer needs. A control counts as shown when the element at its centre is
// the control itself (or inside it).
import assert from 'node:assert/strict';
import { afterAll, test } from '../lib/harness.mjs';
import { startApp } from '../lib/app.mjs';
import { pagePicture, waitForDesk } from '../lib/desk.mjs';
import { waitFor } from '../lib/waiting.mjs';

const app = await startApp();
afterAll(() => app.close());

const CONTROLS = 'button, a[href], input:not([type="hidden"]), select, textarea, [contenteditable="true"], [role="separator"]';

/**
 * The controls inside `scope` (outside `except`) whose centre lies in the window but shows
 * something else, each as its name and what covers it.
 */
const coveredControls = (scope, except = null) =>
  app.browser.execute(
    (scope, except, selector) => {
      const skip = except ? document.querySelector(except) : null;
      const covered = [];
      for (const root of document.querySelectorAll(scope)) {
        for (const control of root.querySelectorAll(selector)) {
          if (skip?.contains(control)) continue;
          const rect = control.getBoundingClientRect();
          const x = rect.left + rect.width / 2;
          const y = rect.top + rect.height / 2;
          if (rect.width === 0 || x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) continue;
          const shown = document.elementFromPoint(x, y);
          if (shown && (shown === control || control.contains(shown))) continue;
          const name = control.getAttribute('aria-label') || control.getAttribute('placeholder') || control.textContent.trim().slice(0, 20) || control.tagName;
          covered.push(`${name} under ${shown?.closest('[aria-label], [role]')?.getAttribute('aria-label') ?? shown?.tagName}`);
        }
      }
      return covered;
    },
    scope,
    except,
    CONTROLS,
  );

const companionPlace = () =>
  app.browser.execute(() => {
    const panel = document.querySelector('[data-floating-companion]');
    return panel ? { x: parseFloat(panel.style.left), y: parseFloat(panel.style.top) } : null;
  });

test('on a first start the floating companion covers no control of the desk, and a stored place is kept', async () => {
  await waitForDesk(app);
  assert.deepEqual(await app.browser.execute(() => [innerWidth, innerHeight]), [1200, 800]);
  assert.equal(await app.browser.execute(() => localStorage.getItem('tamsel-floating-position')), JSON.stringify(await companionPlace()));
  // The assistant's question field, where the default place would stand, among all the others.
  assert.ok(await app.browser.execute(() => Boolean(document.querySelector('textarea[placeholder="也可以直接问我…"]'))));
  assert.deepEqual(await coveredControls('.desk-root', '[data-floating-companion]'), []);
  await pagePicture(app, 'overlaps-companion-first-start');
  // A look at the goals, expanded, leaves it where it was.
  const before = await companionPlace();
  await (await app.browser.$('button[aria-label="展开悬浮助手"]')).click();
  await (await app.browser.$('button[aria-label="收起悬浮助手"]')).click();
  assert.deepEqual(await companionPlace(), before);
  assert.deepEqual(await coveredControls('.desk-root', '[data-floating-companion]'), []);

  // The writer's own place stays, even over a control.
  await app.browser.execute(() => localStorage.setItem('tamsel-floating-position', JSON.stringify({ x: 880, y: 550 })));
  await app.browser.refresh();
  await app.waitForPage();
  await waitForDesk(app);
  assert.deepEqual(await companionPlace(), { x: 880, y: 550 });
}, { timeoutMs: 60_000 });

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
      const button = [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent.trim() === '新建未分卷章节');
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
