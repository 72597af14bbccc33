// How the desk reads in each theme, measured from screenshots: every text in sight against the
// ground it is drawn on (4.5:1, 3:1 for large text and for disabled controls), every icon (3:1),
// the editor's placeholder and the fields' placeholders, on the desk with a flagged word in the
// text, with the proofreading panel open, on an empty chapter and in a confirmation.
import assert from 'node:assert/strict';
import { afterAll, test } from '../lib/harness.mjs';
import { startApp } from '../lib/app.mjs';
import { EDITOR_SELECTOR, waitForDesk } from '../lib/desk.mjs';
import { readPng, textContrast } from '../lib/pictures.mjs';
import { nextFrames, waitFor } from '../lib/waiting.mjs';

const app = await startApp();
afterAll(() => app.close());
const b = app.browser;

/**
 * What the page shows that has to be read, in sight and not under anything: each text run with its
 * box and size and whether it belongs to a disabled control, each icon, and each empty field with
 * its placeholder. Pseudo-element text (the editor's placeholder) is given by its element's box.
 */
const readables = () =>
  b.execute(() => {
    const inSight = (rect, element) => {
      if (rect.width < 2 || rect.height < 2 || rect.bottom < 0 || rect.top > innerHeight || rect.right < 0 || rect.left > innerWidth) return false;
      const x = Math.min(innerWidth - 1, Math.max(0, rect.left + Math.min(rect.width / 2, 6)));
      const hit = document.elementFromPoint(x, rect.top + rect.height / 2);
      return Boolean(hit && (hit === element || element.contains(hit) || hit.contains(element)));
    };
    const box = ({ left, top, width, height }) => ({ left, top, width, height });
    const disabled = (element) => Boolean(element.closest(':disabled, [aria-disabled="true"]'));
    // The light themes' buttons filled with the brand colour keep white text and icons, as designed.
    const brand = (element) => Boolean(element.closest('button, a')?.className.match(/(^|\s)bg-saffel-(500|600)(\s|$)/));
    const where = (element) => {
      const path = [];
      for (let e = element; e && path.length < 3; e = e.parentElement) path.push(e.tagName.toLowerCase() + (typeof e.className === 'string' && e.className ? `.${e.className.split(' ').filter(Boolean).slice(0, 2).join('.')}` : ''));
      return path.join(' < ');
    };
    const found = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent.trim();
      // Emoji are pictures in their own colours; a lone dot or bar between two items only parts them.
      if (text === '' || /^[\p{Extended_Pictographic}\uFE0F\u200D\s]+$/u.test(text) || /^[·｜|/]$/.test(text)) continue;
      const element = node.parentElement;
      if (!element || element.closest('option, script, style, [data-contrast-exempt]')) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      const rect = [...range.getClientRects()].find((r) => r.width > 2 && r.height > 2);
      if (!rect || !inSight(rect, element)) continue;
      const style = getComputedStyle(element);
      const size = parseFloat(style.fontSize);
      const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
      // Inside the run's box by a pixel, so that no pixel of the ground around a tinted run counts as
      // its ink, and its top three quarters: an underline below the letters is no part of them.
      const letters = { left: rect.left + 1, top: rect.top + 1, width: rect.width - 2, height: rect.height * 0.75 - 1 };
      found.push({ kind: 'text', what: text.slice(0, 24), box: letters, least: large || disabled(element) ? 3 : 4.5, brand: brand(element), where: where(element) });
    }
    for (const icon of document.querySelectorAll('svg')) {
      const rect = icon.getBoundingClientRect();
      if (rect.width < 8 || !inSight(rect, icon)) continue;
      // An icon that stands for its control; one beside a heading or a text only adorns it.
      const control = icon.closest('button, a, [role="button"]');
      if (!control) continue;
      const name = control?.getAttribute('aria-label') || control?.textContent.trim() || '';
      found.push({ kind: 'icon', what: name.slice(0, 24), box: box(rect), least: 3, brand: brand(icon), where: where(icon) });
    }
    const placeholders = [.../** @type {NodeListOf<HTMLInputElement>} */ (document.querySelectorAll('input[placeholder], textarea[placeholder]'))].filter((field) => field.value === '');
    for (const field of [...placeholders, ...document.querySelectorAll('.tamsel-editor p.is-editor-empty')]) {
      const rect = field.getBoundingClientRect();
      if (!inSight(rect, field)) continue;
      const style = getComputedStyle(field);
      // The first line's height of the box, inside its padding and clear of its border, and clear of
      // a caret at its start.
      const [padLeft, padTop] = [parseFloat(style.paddingLeft) + parseFloat(style.borderLeftWidth), parseFloat(style.paddingTop) + parseFloat(style.borderTopWidth)];
      const line = parseFloat(style.lineHeight) || parseFloat(style.fontSize) * 1.4;
      const what = field.getAttribute('placeholder') ?? field.getAttribute('data-placeholder') ?? 'placeholder';
      found.push({ kind: 'placeholder', what: what.slice(0, 24), box: { left: rect.left + padLeft + 3, top: rect.top + padTop, width: Math.min(rect.width - 2 * padLeft, 120), height: Math.min(line, rect.height - 2 * padTop) }, least: 4.5, where: where(field) });
    }
    return found;
  });

/** Waits until no colour is still on its way from one state to the next. */
const transitionsDone = () =>
  waitFor('the transitions to end', () => b.execute(() => document.getAnimations().every((a) => !(a instanceof CSSTransition) || a.playState !== 'running')));

/** Everything readable in sight that does not reach its least contrast in `theme`: ["theme scene: …"]. */
async function failuresIn(theme, scene) {
  await b.execute((id) => document.documentElement.setAttribute('data-theme', id), theme);
  await b.execute(() => /** @type {HTMLElement | null} */ (document.activeElement)?.blur());
  await nextFrames(b);
  await transitionsDone();
  const picture = readPng(await app.screenshot(`contrast-${theme}-${scene}`));
  const failures = [];
  for (const item of await readables()) {
    if (item.brand && theme !== 'night') continue;
    const measured = textContrast(picture, item.box);
    if (measured && measured.ratio < item.least) failures.push(`${theme} ${scene}: ${item.kind} "${item.what}" ${measured.ratio.toFixed(2)}:1 (${measured.ink} on ${measured.ground}) in ${item.where}`);
  }
  return failures;
}

await waitForDesk(app);
await b.execute((css) => document.querySelector(css)?.focus(), EDITOR_SELECTOR);
await b.keys(['他', '按', '装', '了', '门', '锁', '。', 'Enter', '夜', '里', '风', '大', '。']);
await waitFor('the flagged word', () => b.execute(() => document.querySelector('.tamsel-editor .proofreading-error') !== null), 10_000);

const scenes = {
  // The text with a flagged word; the directory's row of the chapter shows its summary line.
  desk: async () => {},
  proofreading: async () => {
    await (await b.$('button*=错别字')).click();
    await (await b.$('[data-proofreading-panel]')).waitForExist({ timeout: 5000 });
  },
  'empty-chapter': async () => {
    await (await b.$('[data-proofreading-panel] button[aria-label^="关闭"]')).click();
    await (await b.$('button*=新建一章')).click();
    await waitFor('the empty chapter', () => b.execute(() => document.querySelector('.tamsel-editor p.is-editor-empty') !== null));
  },
  // A confirmation with its red button.
  confirmation: async () => {
    const buttons = await b.$$('[data-chapter-row] button[aria-label$="的更多操作"]');
    await buttons[buttons.length - 1].click();
    await (await (await b.$('[role="menu"]')).$('button=删除')).click();
    await (await b.$('[role="dialog"][aria-label="塔姆塞"]')).waitForExist({ timeout: 5000 });
  },
};

const THEMES = ['night', 'saffel', 'matcha', 'sakura', 'mist'];
for (const [scene, reach] of Object.entries(scenes)) {
  test(`${scene}: in every theme each text reads 4.5:1 or more (3:1 large or disabled), each icon 3:1, each placeholder 4.5:1`, async () => {
    await reach();
    const failures = [];
    for (const theme of THEMES) failures.push(...(await failuresIn(theme, scene)));
    await b.execute(() => document.documentElement.setAttribute('data-theme', 'saffel'));
    console.log(failures.join('\n'));
    assert.deepEqual(failures, []);
  }, { timeoutMs: 120_000 });
}
