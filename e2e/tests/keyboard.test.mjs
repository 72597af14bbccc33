// The desk from the keyboard, with real keys through the driver: the way back to the text (the
// first Tab stop, F6, Escape), the menus of the directory and the bookshelf (the volume list opened
// with Space), the proofreading panel beside the text, and a focus ring that stands out 3:1 from its
// ground in every theme.
import assert from 'node:assert/strict';
import { afterAll, test } from '../lib/harness.mjs';
import { execFileSync } from 'node:child_process';
import { findWindows, startApp } from '../lib/app.mjs';
import { EDITOR_SELECTOR, pagePicture, waitForDesk } from '../lib/desk.mjs';
import { readPng, ringContrast, textContrast } from '../lib/pictures.mjs';
import { nextFrames, waitFor, waitForGone } from '../lib/waiting.mjs';

const app = await startApp();
afterAll(() => app.close());
const b = app.browser;

/** What has the keyboard focus: its name, whether it is the writing surface or a menu entry. */
const focused = () =>
  b.execute((editorSelector) => {
    const element = document.activeElement;
    if (!element || element === document.body) return { name: null };
    const name = (element.getAttribute('aria-label') || element.textContent || '').trim();
    return { name, editor: element.matches(editorSelector), entry: element.getAttribute('role') === 'menuitem' || element.closest('[role="menu"]') !== null };
  }, EDITOR_SELECTOR);
const editorText = () => b.execute(() => document.querySelector('.tamsel-editor')?.textContent ?? '');
const focusOn = (selector) => b.execute((css) => document.querySelector(css)?.focus(), selector);
/** Waits until no colour is still on its way from one state to the next. */
const transitionsDone = () =>
  waitFor('the transitions to end', () => b.execute(() => document.getAnimations().every((a) => !(a instanceof CSSTransition) || a.playState !== 'running')));
const openMenus = () => b.execute(() => document.querySelectorAll('[role="menu"]').length);

await waitForDesk(app);

test('the first Tab stop puts the caret in the text; F6 brings it back from anywhere, Escape from a pane or panel', async () => {
  await b.execute(() => /** @type {HTMLElement | null} */ (document.activeElement)?.blur());
  await b.keys('Tab');
  assert.equal((await focused()).name, '跳到正文F6');
  await pagePicture(app, 'keyboard-go-to-text-link');
  await b.keys('Enter');
  assert.ok((await focused()).editor, 'Enter on the link puts the caret in the text');
  await b.keys(['甲', '乙', 'ArrowLeft']);

  // From each place the key brings the caret back where it was: each letter lands between 甲 and 乙.
  const places = [
    ['F6', 'the header', 'button[aria-label="码字日历"]', '丙'],
    ['F6', 'the directory', '[data-directory-sidebar] button[aria-label="新建小说"]', '丁'],
    ['F6', 'a separator', '[role="separator"]', '戊'],
    ['F6', "the assistant's question", '.desk-pane-wrapper-right textarea', '己'],
    ['Escape', "the assistant's question", '.desk-pane-wrapper-right textarea', '庚'],
    ['Escape', 'the directory', '[data-directory-sidebar] button[aria-label="新建小说"]', '辛'],
    // Whichever tools the row has room for: at this size some stand in the overflow menu.
    ['Escape', 'the formatting toolbar', '#writing-editor-format-toolbar [data-toolbar-item]:not([hidden]) button', '壬'],
  ];
  let expected = '甲';
  for (const [key, place, selector, letter] of places) {
    await focusOn(selector);
    assert.equal((await focused()).editor, false, `the focus is in ${place}`);
    await b.keys(key);
    assert.ok((await focused()).editor, `${key} in ${place} puts the caret in the text`);
    await b.keys(letter);
    expected += letter;
    assert.ok((await editorText()).includes(`${expected}乙`), `${key} from ${place}: the text reads ${await editorText()}`);
  }

  // A modal dialog keeps the keyboard to itself.
  await (await b.$('button[aria-label="设置"]')).click();
  const dialog = await b.$('[role="dialog"]');
  await dialog.waitForExist({ timeout: 5000 });
  await b.keys('F6');
  assert.equal((await focused()).editor, false, 'F6 leaves the focus in the settings dialog');
  await b.keys('Escape');
  await dialog.waitForExist({ reverse: true, timeout: 5000 });
}, { timeoutMs: 60_000 });

/** Opens a menu from its button with `key`, walks it with the arrow keys, and closes it with Escape. */
async function walkMenu(what, buttonSelector, entries, { openWith = 'Enter' } = {}) {
  await focusOn(buttonSelector);
  await b.keys(openWith);
  await waitFor(`${what} to open`, async () => (await openMenus()) === 1);
  const first = openWith === 'ArrowUp' ? entries.length - 1 : 0;
  assert.equal((await focused()).name, entries[first], `${what} opened with ${openWith}: its ${first === 0 ? 'first' : 'last'} entry has the focus`);
  const walked = [];
  for (const key of ['ArrowDown', 'ArrowDown', 'Home', 'ArrowUp', 'End', 'ArrowDown']) {
    await b.keys(key);
    walked.push((await focused()).name);
  }
  const at = (index) => entries[(index + entries.length) % entries.length];
  assert.deepEqual(walked, [at(first + 1), at(first + 2), at(0), at(-1), at(-1), at(0)], `${what}: the arrows, Home and End`);
  await b.keys('Escape');
  await waitFor(`${what} to close`, async () => (await openMenus()) === 0);
  const back = await b.execute((css) => document.activeElement === document.querySelector(css), buttonSelector);
  assert.ok(back, `${what}: Escape gives the focus back to its button, not to ${JSON.stringify(await focused())}`);
}

test('the chapter, volume and work menus open, move and close from the keyboard, and give the focus back to their button', async () => {
  await (await b.$('button=新建分卷')).click();
  await (await b.$('input[placeholder="例如：第一卷 初见"]')).setValue('第一卷');
  await b.keys('Enter');
  await waitFor('the volume', () => b.execute(() => document.querySelectorAll('[data-directory-section]').length === 2));

  const chapterMenu = '[data-chapter-row] button[aria-label="“第一章：未命名”的更多操作"]';
  const chapterEntries = ['重命名', '未分卷第一卷', '删除'];
  await walkMenu('the chapter menu', chapterMenu, chapterEntries);
  await walkMenu('the chapter menu', chapterMenu, chapterEntries, { openWith: 'ArrowDown' });
  await walkMenu('the chapter menu', chapterMenu, chapterEntries, { openWith: 'ArrowUp' });

  // The arrows move over the volume list without choosing in it: the chapter stays where it is.
  await focusOn(chapterMenu);
  await b.keys(['Enter', 'ArrowDown']);
  await waitFor('the volume list focused', () => b.execute(() => document.activeElement?.tagName === 'SELECT'));
  const choice = () => b.execute(() => document.activeElement instanceof HTMLSelectElement && document.activeElement.selectedIndex);
  await b.keys('ArrowDown');
  assert.equal((await focused()).name, '删除');
  await b.keys('ArrowUp');
  assert.equal(await choice(), 0, 'the volume list still shows 未分卷');
  const ring = ringContrast(readPng(await pagePicture(app, 'keyboard-chapter-menu')), await b.execute(() => document.activeElement.getBoundingClientRect().toJSON()));
  assert.ok(ring.ratio >= 3, `the focused entry's ring: ${JSON.stringify(ring)}`);
  await b.keys('Escape');
  await waitFor('the chapter menu to close', async () => (await openMenus()) === 0);

  const volumeMenu = '[data-directory-section] button[aria-label="“第一卷”分卷菜单"]';
  await walkMenu('the volume menu', volumeMenu, ['重命名', '删除分卷']);

  // Enter chooses an entry: renaming starts in place.
  await focusOn(volumeMenu);
  await b.keys('Enter');
  await b.keys('Enter');
  await waitFor('the volume rename field', () => b.execute(() => document.activeElement instanceof HTMLInputElement && document.activeElement.value === '第一卷'));
  await b.keys('Escape');

  await (await b.$('button=打开书架')).click();
  const shelf = await b.$('[role="dialog"]');
  await shelf.waitForExist({ timeout: 5000 });
  const workMenu = '[role="dialog"] button[aria-label="“我的小说”更多操作"]';
  await walkMenu('the work card menu', workMenu, ['置顶', '重命名', '上传封面', '删除小说']);
  assert.ok(await shelf.isExisting(), 'Escape closed the menu, not the bookshelf');
  await b.keys('Escape');
  await shelf.waitForExist({ reverse: true, timeout: 5000 });
}, { timeoutMs: 90_000 });

/** The entries of the open menu: each one's name, whether it is disabled, its opacity and its box. */
const menuEntries = () =>
  b.execute(() =>
    [.../** @type {NodeListOf<HTMLButtonElement>} */ (document.querySelectorAll('[role="menu"] [role^="menuitem"]'))].map((entry) => ({
      name: entry.textContent.trim(),
      disabled: entry.disabled,
      opacity: Number(getComputedStyle(entry).opacity),
      box: entry.getBoundingClientRect().toJSON(),
    })));
const openMenuFrom = async (what, buttonSelector, key = 'Enter') => {
  await focusOn(buttonSelector);
  await b.keys(key);
  await waitFor(`${what} to open`, async () => (await openMenus()) === 1);
};
const closeMenu = async (what) => {
  await b.keys('Escape');
  await waitFor(`${what} to close`, async () => (await openMenus()) === 0);
};

test("the toolbar's more menu walks past its disabled entries, dims them readably in both themes, and Tab leaves it after its button", async () => {
  // At the desk's default size the row hides its least needed tools, redo among them, with nothing undone yet.
  const more = '#writing-editor-format-toolbar [data-toolbar-more]';
  await waitFor('the more button', () => b.execute((css) => document.querySelector(css)?.getBoundingClientRect().width > 0, more));
  await openMenuFrom('the more menu', more);
  const entries = await menuEntries();
  await closeMenu('the more menu');
  assert.ok(entries.some((entry) => entry.disabled), `a disabled entry among ${JSON.stringify(entries.map((entry) => entry.name))}`);
  const enabled = entries.filter((entry) => !entry.disabled).map((entry) => entry.name);
  await walkMenu('the more menu', more, enabled);
  await walkMenu('the more menu', more, enabled, { openWith: 'ArrowUp' });

  for (const theme of ['saffel', 'night']) {
    await b.execute((id) => document.documentElement.setAttribute('data-theme', id), theme);
    await openMenuFrom('the more menu', more);
    await transitionsDone();
    const entry = (await menuEntries()).find((shown) => shown.disabled);
    const measured = textContrast(readPng(await pagePicture(app, `keyboard-more-menu-${theme}`)), entry.box);
    assert.ok(entry.opacity < 1, `${theme}: the disabled entry ${entry.name} is dimmed, its opacity ${entry.opacity}`);
    assert.ok(measured && measured.ratio >= 3, `${theme}: the disabled entry ${entry.name} still reads 3:1: ${JSON.stringify(measured)}`);
    await closeMenu('the more menu');
  }
  await b.execute(() => document.documentElement.setAttribute('data-theme', 'saffel'));

  // The menu is drawn at the end of the page, yet Tab goes on from its button and Shift+Tab stops on it.
  await openMenuFrom('the more menu', more);
  await b.keys('Tab');
  await waitFor('the more menu to close on Tab', async () => (await openMenus()) === 0);
  const next = await b.execute((css) => {
    const [button, now] = [document.querySelector(css), document.activeElement];
    const follows = Boolean(now && now !== document.body && button.compareDocumentPosition(now) & Node.DOCUMENT_POSITION_FOLLOWING);
    return { name: now?.getAttribute('aria-label') || now?.textContent.trim() || now?.tagName, follows };
  }, more);
  assert.ok(next.follows, `Tab from the more menu goes on after its button, not to ${next.name}`);
  await openMenuFrom('the more menu', more);
  await b.keys(['Shift', 'Tab']);
  await waitFor('the more menu to close on Shift+Tab', async () => (await openMenus()) === 0);
  assert.ok(await b.execute((css) => document.activeElement === document.querySelector(css), more), 'Shift+Tab from the more menu stops on its button');
}, { timeoutMs: 90_000 });

/** The proofreading panel's box, and the boxes of the text's lines and of the flagged word where they show. */
const textAndPanel = () =>
  b.execute(() => {
    const panel = document.querySelector('[data-proofreading-panel]')?.getBoundingClientRect().toJSON();
    const shown = document.querySelector('.writing-editor-scroll').getBoundingClientRect();
    // The part of a box inside the scroll area, or null where it is scrolled out of sight.
    const shownPart = (rect) => {
      const [top, bottom] = [Math.max(rect.top, shown.top), Math.min(rect.bottom, shown.bottom)];
      return rect.width > 0 && bottom > top ? { left: rect.left, right: rect.right, top, bottom } : null;
    };
    const range = document.createRange();
    range.selectNodeContents(document.querySelector('.tamsel-editor'));
    const lines = [...range.getClientRects()].map(shownPart).filter(Boolean);
    const flagged = document.querySelector('.tamsel-editor .proofreading-error');
    return { panel, lines, flagged: flagged ? shownPart(flagged.getBoundingClientRect()) : null };
  });
const overlaps = (a, c) => a.left < c.right && c.left < a.right && a.top < c.bottom && c.top < a.bottom;

test('the proofreading panel stands beside the text it points at, and Escape closes it', async () => {
  for (const [width, height] of [[1200, 800], [1920, 1080], [980, 680]]) {
    await b.setWindowRect(null, null, width, height);
    await waitFor(`the window at ${width}`, () => b.execute((w) => window.innerWidth === w, width));
    await focusOn(EDITOR_SELECTOR);
    if (!(await editorText()).includes('按装')) {
      await b.keys(['Control', 'End']);
      await b.keys(['他', '按', '装', '了', '门', '锁', '。', 'Enter']);
      for (let line = 0; line < 12; line += 1) await b.keys(['夜', '里', '风', '大', '。', 'Enter']);
    }
    await waitFor('the flagged word', () => b.execute(() => document.querySelector('.tamsel-editor .proofreading-error') !== null), 10_000);
    await (await b.$('button*=错别字')).click();
    await (await b.$('[data-proofreading-panel]')).waitForExist({ timeout: 5000 });
    await (await b.$('[data-proofreading-card] s')).click();
    await nextFrames(b);
    const { panel, lines, flagged } = await textAndPanel();
    await pagePicture(app, `keyboard-proofreading-${width}`);
    assert.ok(flagged && !overlaps(flagged, panel), `at ${width}: the flagged word ${JSON.stringify(flagged)} shows, clear of the panel ${JSON.stringify(panel)}`);
    const covered = lines.filter((line) => overlaps(line, panel));
    assert.deepEqual(covered, [], `at ${width}: no line of the text lies under the panel`);

    // Escape in the panel closes it; the caret goes back to the text.
    await focusOn('[data-proofreading-panel] input');
    await b.keys('Escape');
    await waitForGone(b, 'the panel to close', '[data-proofreading-panel]', 5000);
    assert.ok((await focused()).editor, 'Escape in the panel puts the caret in the text');
    // And from the text itself.
    await (await b.$('button*=错别字')).click();
    await (await b.$('[data-proofreading-panel]')).waitForExist({ timeout: 5000 });
    await focusOn(EDITOR_SELECTOR);
    await b.keys('Escape');
    await waitForGone(b, 'the panel to close from the text', '[data-proofreading-panel]', 5000);
  }
  await b.setWindowRect(null, null, 1200, 800);
}, { timeoutMs: 120_000 });

test('every control reached with Tab shows a focus ring 3:1 or more against its ground, in every theme', async () => {
  const failures = [];
  for (const theme of ['saffel', 'matcha', 'sakura', 'mist', 'night']) {
    await b.execute((id) => document.documentElement.setAttribute('data-theme', id), theme);
    await b.execute(() => /** @type {HTMLElement | null} */ (document.activeElement)?.blur());
    for (let stop = 0; ; stop += 1) {
      await b.keys('Tab');
      await nextFrames(b);
      const control = await b.execute((editorSelector) => {
        const element = document.activeElement;
        if (!element || element.matches(editorSelector)) return null;
        return {
          name: (element.getAttribute('aria-label') || element.textContent || element.outerHTML.slice(0, 80)).trim().slice(0, 80),
          box: element.getBoundingClientRect().toJSON(),
          separator: element.getAttribute('role') === 'separator',
        };
      }, EDITOR_SELECTOR);
      if (!control) break;
      if (stop > 120) throw new Error('120 Tab presses did not reach the text');
      await transitionsDone();
      const picture = readPng(await app.screenshot(`keyboard-ring-${theme}`));
      // A separator's ring is its handle, drawn inside its box.
      const measured = control.separator ? textContrast(picture, control.box) : ringContrast(picture, control.box);
      if (!measured || measured.ratio < 3) failures.push(`${theme} ${control.name}: ${JSON.stringify(measured)}`);
    }
  }
  await b.execute(() => document.documentElement.setAttribute('data-theme', 'saffel'));
  assert.deepEqual(failures, []);
}, { timeoutMs: 600_000 });

// The keys come from the display here, as a writer's do: the driver's own keys open no list, and
// its Enter does nothing once the display's Return has been pressed, so this test comes last.
test('Space opens the volume list of the chapter menu, where Down and Enter move the chapter, its menu button keeping the focus', async () => {
  const [window] = findWindows('塔姆塞');
  const displayKey = (key) => {
    execFileSync('xdotool', ['windowfocus', '--sync', String(Number(window.id))]);
    execFileSync('xdotool', ['key', key]);
  };
  const windowCount = () => execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' }).split('\n').filter((line) => /\d+x\d+\+/.test(line)).length;
  const chapterMenu = '[data-chapter-row] button[aria-label="“第一章：未命名”的更多操作"]';
  await focusOn(chapterMenu);
  await b.keys(['Enter', 'ArrowDown']);
  await waitFor('the volume list focused', () => b.execute(() => document.activeElement?.tagName === 'SELECT'));
  const windows = windowCount();
  displayKey('space');
  await waitFor('the volume list to open', () => windowCount() > windows);
  displayKey('Down');
  displayKey('Return');
  await waitFor('the chapter in 第一卷', () =>
    b.execute(() => document.querySelectorAll('[data-directory-section]')[1]?.textContent.includes('第一章：未命名') === true));
  assert.equal(await openMenus(), 0, 'the chapter menu closed');
  await waitFor('the focus on the chapter\'s menu button in its new place', () =>
    b.execute((css) => document.activeElement === document.querySelector(css), chapterMenu));
}, { timeoutMs: 30_000 });
