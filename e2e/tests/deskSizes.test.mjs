// The writing desk at the window's smallest size (980 × 680), its default (1200 × 800) and a large
// one (1920 × 1080), in Chinese and English: the side panes fold away where they would squeeze the
// text and come back over the editor one at a time; the formatting toolbar keeps to one row; the
// chapter title is whole; and nothing above the text changes its height or moves the text when an
// input method's composition starts or ends.
import assert from 'node:assert/strict';
import { afterAll, test } from '../lib/harness.mjs';
import { startApp } from '../lib/app.mjs';
import { EDITOR_SELECTOR, pagePicture, waitForDesk } from '../lib/desk.mjs';
import { waitFor } from '../lib/waiting.mjs';

const app = await startApp();
afterAll(() => app.close());
const b = app.browser;

/** The shortest line the editor keeps beside docked panes: 28 characters of its 17 px text. */
const EDITOR_MIN_LINE = 486;
const LINE_HEIGHT = 17 * 2.05;

async function showDesk(language, width, height) {
  await b.execute((language) => localStorage.setItem('tamsel-language', language), language);
  await b.setWindowRect(0, 0, width, height);
  await b.refresh();
  await app.waitForPage();
  await waitForDesk(app);
  await waitFor(`a window of ${width} × ${height}`, () => b.execute((w, h) => innerWidth === w && innerHeight === h, width, height));
  // The columns move over 200 ms; what is measured is where they end.
  await b.executeAsync((done) => setTimeout(() => requestAnimationFrame(() => done()), 300));
}

/** Where the desk's parts stand: the panes shown, the toolbar's row, the title, the text. */
const desk = () =>
  b.execute((selector) => {
    const box = (element) => element?.getBoundingClientRect();
    const toolbar = document.getElementById('writing-editor-format-toolbar');
    const shownTools = [...toolbar.children].filter((child) => child.getBoundingClientRect().width > 0);
    const title = document.querySelector('.tamsel-editor-heading');
    const scroller = box(document.querySelector('.writing-editor-scroll'));
    return {
      panes: [...document.querySelectorAll('.desk-pane-wrapper:not([hidden])')].map((pane) => (pane.classList.contains('desk-pane-wrapper-over') ? 'over' : 'docked')),
      toolbarHeight: box(toolbar).height,
      toolbarRows: new Set(shownTools.map((tool) => Math.round(box(tool).top + box(tool).height / 2))).size,
      overflowing: toolbar.scrollWidth > toolbar.clientWidth + 1,
      titleWhole: title.scrollWidth <= title.clientWidth,
      line: box(document.querySelector(selector)).width,
      textTop: scroller.top,
      textHeight: Math.min(scroller.bottom, innerHeight) - scroller.top - 56,
      missing: ['撤销', '阅读预览', '错别字', 'AI 章节评分'].filter((name) =>
        !shownTools.some((tool) => [...tool.querySelectorAll('button')].some((button) => button.getClientRects().length > 0 && (button.getAttribute('aria-label') ?? button.textContent).trim() === name))),
    };
  }, EDITOR_SELECTOR);

test('at 980 × 680 the side panes fold away and come back over the editor one at a time; the toolbar keeps one row, the title its width, the text its line', async () => {
  await waitForDesk(app);
  for (const language of ['zh-CN', 'en']) {
    const [hint, show] = language === 'en' ? ['Show chapter sidebar', 'Show AI assistant'] : ['展开章节栏', '展开 AI 助手'];
    await showDesk(language, 980, 680);
    const small = await desk();
    assert.deepEqual(small.panes, [], `${language}: both panes folded away`);
    assert.deepEqual([small.toolbarRows, small.overflowing], [1, false], `${language}: the toolbar in one row`);
    assert.ok(small.toolbarHeight <= 52, `${language}: the toolbar ${small.toolbarHeight} px high`);
    assert.ok(small.titleWhole, `${language}: the title is whole`);
    assert.ok(small.line >= EDITOR_MIN_LINE, `${language}: a line of ${small.line} px`);
    // The first-use card leaves the text in the window, with room for lines to write.
    assert.ok(small.textHeight >= 8 * LINE_HEIGHT, `${language}: ${small.textHeight} px of text below the first-use card`);
    await pagePicture(app, `desk-sizes-980-${language}`);

    for (const [button, side] of [[hint, 'left'], [show, 'right']]) {
      await (await b.$(`button[title="${button}"]`)).click();
      await waitFor(`the ${side} pane over the editor`, () => b.execute((side) => Boolean(document.querySelector(`.desk-pane-wrapper-over.desk-pane-wrapper-${side}:not([hidden])`)), side));
      const over = await desk();
      assert.deepEqual(over.panes, ['over'], `${language}: only the ${side} pane is over the editor`);
      assert.equal(over.line, small.line, `${language}: the text keeps its line under the ${side} pane`);
      // The pane brings the desk's ground with it: the text does not show through it.
      const ground = await b.execute((side) => getComputedStyle(document.querySelector(`.desk-pane-wrapper-over.desk-pane-wrapper-${side} > *`)).backgroundColor, side);
      assert.match(ground, /^rgb\(/, `${language}: the ${side} pane over the editor is drawn on ${ground}`);
      if (side === 'right') await pagePicture(app, `desk-sizes-980-${language}-assistant-over`);
    }
    // Back in the text, it folds away.
    await (await b.$(EDITOR_SELECTOR)).click();
    await waitFor('the pane folded away', async () => (await desk()).panes.length === 0);

    for (const [width, height] of [[1200, 800], [1920, 1080]]) {
      await showDesk(language, width, height);
      const roomy = await desk();
      assert.deepEqual(roomy.panes, ['docked', 'docked'], `${language} at ${width}: both panes docked`);
      assert.deepEqual([roomy.toolbarRows, roomy.overflowing], [1, false], `${language} at ${width}: the toolbar in one row`);
      assert.ok(roomy.line >= EDITOR_MIN_LINE, `${language} at ${width}: a line of ${roomy.line} px`);
      assert.ok(roomy.titleWhole, `${language} at ${width}: the title is whole`);
      // Beside both panes of the default window the tools the writer reaches for most stay in the row.
      if (language === 'zh-CN' && width === 1200) assert.deepEqual(roomy.missing, [], 'undo, the preview, proofreading and the review in the row');
      await pagePicture(app, `desk-sizes-${width}-${language}`);
      if (language === 'en') {
        // The companion's actions keep their words whole, on a second line where a third of the card is too narrow.
        const [expand, collapse] = ['Expand writing companion', 'Collapse writing companion'];
        await (await b.$(`[data-floating-companion] button[aria-label="${expand}"]`)).click();
        await waitFor('the companion expanded', () => b.execute((label) => Boolean(document.querySelector(`[data-floating-companion] button[aria-label="${label}"]`)), collapse));
        const cut = await b.execute(() => [...document.querySelectorAll('[data-floating-companion] button')].filter((button) => button.scrollWidth > button.clientWidth + 1).map((button) => button.textContent.trim()));
        assert.deepEqual(cut, [], `at ${width}: the companion's buttons cut`);
        await (await b.$(`[data-floating-companion] button[aria-label="${collapse}"]`)).click();
      }
    }
  }
  // Without the first-use card the smallest window holds ten lines of text.
  await showDesk('zh-CN', 980, 680);
  await (await b.$('button[aria-label="知道了，不再显示"]')).click();
  const plain = await desk();
  assert.ok(plain.textHeight >= 10 * LINE_HEIGHT, `${plain.textHeight} px of text`);
}, { timeoutMs: 180_000 });

/** The boxes of everything above the text, and the text's own top. */
const aboveTheText = () =>
  b.execute((selector) => {
    const box = (element) => {
      const rect = element.getBoundingClientRect();
      return [Math.round(rect.top), Math.round(rect.height)];
    };
    return {
      header: box(document.querySelector('.writing-editor-header')),
      meta: box(document.querySelector('.writing-editor-meta')),
      toolbar: box(document.getElementById('writing-editor-format-toolbar')),
      text: box(document.querySelector(selector)),
      tools: [...document.querySelectorAll('#writing-editor-format-toolbar [data-toolbar-item]')].map((item) => item.hidden),
    };
  }, EDITOR_SELECTOR);

const composing = (type) =>
  b.execute((selector, type) => {
    document.querySelector(selector).dispatchEvent(new CompositionEvent(type, { bubbles: true, data: type === 'compositionend' ? '' : undefined }));
  }, EDITOR_SELECTOR, type);

test('at every width nothing above the text changes its height or moves the text as a composition starts and ends', async () => {
  for (const language of ['zh-CN', 'en']) {
    const [badge, status] = language === 'en' ? ['Composing', 'Saves after text is confirmed'] : ['输入中', '选字后自动保存'];
    for (const width of [980, 1024, 1100, 1200, 1280, 1920]) {
      await showDesk(language, width, 800);
      await (await b.$(EDITOR_SELECTOR)).click();
      const before = await aboveTheText();
      await composing('compositionstart');
      await waitFor('the composing badge and status', () =>
        b.execute((badge, status) => document.querySelector('.writing-editor-meta').textContent.includes(badge)
          && document.querySelector('.writing-editor-toolbar-actions [role="status"]').textContent === status, badge, status));
      const during = await aboveTheText();
      await composing('compositionend');
      await waitFor('the badge gone', () => b.execute((badge) => !document.querySelector('.writing-editor-meta').textContent.includes(badge), badge));
      const after = await aboveTheText();
      assert.deepEqual(during, before, `${language} at ${width} px: a composition's start moves nothing`);
      assert.deepEqual(after, before, `${language} at ${width} px: its end moves nothing`);
    }
  }
}, { timeoutMs: 180_000 });
