// The story workspace in the real app: an outline typed as text becomes a map and back, the map
// is exported as a PNG through the native save dialog, and workspace data and inspiration cards
// are still in tamsel.db after a restart. Pictures of each tab, the map and the card dialog.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { findWindows, outDir, startApp } from '../lib/app.mjs';
import { pagePicture } from '../lib/desk.mjs';
import { contrastRatios } from '../lib/colours.mjs';
import { storedRows } from '../lib/files.mjs';
import { keyboard, waitForWindow } from '../lib/nativeDialogs.mjs';
import { waitFor } from '../lib/waiting.mjs';

const app = await startApp();
afterAll(() => app.close());

const query = (sql) => storedRows(path.join(app.dataDir, 'tamsel.db'), sql);

async function waitForDesk() {
  await waitFor('the writing desk', () => app.browser.execute(() => Boolean(document.querySelector('.tamsel-editor[contenteditable="true"]'))), 20_000);
}

/** Clicks the first button inside `scope` whose text or accessible name is `label`. */
async function clickButton(label, scope = 'body') {
  const done = await app.browser.execute((label, scope) => {
    const root = document.querySelector(scope);
    const button = [...(root?.querySelectorAll('button') ?? [])].find(
      (entry) => entry.textContent.trim() === label || entry.getAttribute('aria-label') === label,
    );
    if (!button || button.disabled) return false;
    button.click();
    return true;
  }, label, scope);
  assert.ok(done, `a button "${label}" to click`);
}

/**
 * Clicks 自动整理 and waits until the map's view has moved to its new fit and come to rest: no
 * change of its transform for 50 ms after one, or none at all within half a second (the fit
 * follows the arrangement 40 ms later and may leave the view where it was).
 */
async function arrangeMap() {
  const clicked = await app.browser.executeAsync((done) => {
    const viewport = document.querySelector('.react-flow__viewport');
    const button = [...document.querySelectorAll('button')].find((entry) => entry.textContent.trim() === '自动整理');
    if (!viewport || !button) return done(false);
    let changedAt = null;
    const observer = new MutationObserver(() => { changedAt = performance.now(); });
    observer.observe(viewport, { attributes: true, attributeFilter: ['style'] });
    const started = performance.now();
    button.click();
    const settled = () => {
      const now = performance.now();
      if (changedAt === null ? now - started < 500 : now - changedAt < 50) return requestAnimationFrame(settled);
      observer.disconnect();
      done(true);
    };
    requestAnimationFrame(settled);
  });
  assert.ok(clicked, 'a button "自动整理" on the map');
}

const workspace = '[role="dialog"][aria-label="创作资料"]';
const showTab = (tab) => app.browser.execute((tab) => document.querySelector(`[data-workspace-tab="${tab}"]`).click(), tab);

async function openWorkspace(tab) {
  await app.browser.execute((tab) => window.dispatchEvent(new CustomEvent('tamsel-open-story-workspace', { detail: { tab } })), tab);
  await waitFor('the workspace', () => app.browser.execute((selector) => Boolean(document.querySelector(selector)), workspace));
}

const outlineText = () => app.browser.execute(() => /** @type {HTMLTextAreaElement | null} */ (document.querySelector('textarea[aria-label="总体文字大纲"]'))?.value ?? null);
const storyNodeCount = () => app.browser.execute(() => document.querySelectorAll('.react-flow__node-story').length);

/** Sets a controlled text area the way typing would reach React. */
async function fillTextArea(selector, text) {
  await app.browser.execute((selector, text) => {
    const area = document.querySelector(selector);
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(area, text);
    area.dispatchEvent(new Event('input', { bubbles: true }));
  }, selector, text);
}

/** Agrees to the app's own confirmation once it shows `expected`. */
async function acceptConfirm(expected) {
  await waitFor('a confirmation', () =>
    app.browser.execute((expected) => document.querySelector('[data-app-dialog] p')?.textContent.includes(expected) ?? false, expected),
  );
  await app.browser.execute(() => [...document.querySelectorAll('[data-app-dialog] button')].at(-1).click());
  await waitFor('the confirmation to close', () => app.browser.execute(() => !document.querySelector('[data-app-dialog]')));
}

const SAVE_DIALOG = '保存塔姆塞导出文件';
const exportPath = (name) => {
  const target = path.join(app.home, 'exports', name);
  mkdirSync(path.dirname(target), { recursive: true });
  return target;
};

/** Presses `button`, saves the file under exports/`name` in the native dialog and answers its text; `whileOpen` runs while the dialog shows. */
async function saveThrough(button, name, whileOpen = async () => {}) {
  const target = exportPath(name);
  await clickButton(button);
  const dialog = await waitForWindow(SAVE_DIALOG, 60_000);
  await whileOpen();
  keyboard(dialog.id, 'ctrl+a', { type: target }, 'Return');
  await waitFor(`the file ${name}`, () => existsSync(target), 20_000);
  // The write may still be under way when the file appears.
  return waitFor(`the whole of ${name}`, () => {
    const text = readFileSync(target, 'utf8');
    return text !== '' && text;
  });
}

const SAVED = '文件已保存到你选择的位置。';
const savedNotice = () => app.browser.execute(() => document.querySelector('[data-saved-file-notice]')?.textContent ?? null);

/** Closes the workspace and opens it on the outline again: a notice from before is gone. */
async function reopenOutline() {
  await clickButton('关闭', workspace);
  await waitFor('the workspace to close', () => app.browser.execute((selector) => !document.querySelector(selector), workspace));
  await openWorkspace('outline');
  assert.equal(await savedNotice(), null);
}

const outlineTextWhenShown = () => waitFor('the text view', async () => (await outlineText()) ?? false);

/** How many drawn nodes lie (partly) outside the canvas. */
const nodesOutsideCanvas = () =>
  app.browser.execute(() => {
    const canvas = document.querySelector('.mind-map-canvas').getBoundingClientRect();
    return [...document.querySelectorAll('.react-flow__node')].filter((node) => {
      const rect = node.getBoundingClientRect();
      return rect.left < canvas.left || rect.right > canvas.right || rect.top < canvas.top || rect.bottom > canvas.bottom;
    }).length;
  });

// The page as drawn: the window's own picture can lag behind a dialog or a canvas that has just changed.
const picture = (name) => pagePicture(app, name);

test('an outline typed as text shows as a map, and the map comes back as text', async () => {
  await waitForDesk();
  await openWorkspace('outline');
  const area = await app.browser.$('textarea[aria-label="总体文字大纲"]');
  await area.click();
  // One mark per heading: the driver's typing drops a repeated key.
  await app.browser.keys('# 开端');
  await app.browser.keys('Enter');
  await app.browser.keys('- 雨夜重逢');
  await app.browser.keys('Enter');
  await app.browser.keys('# 结局');
  assert.equal(await outlineText(), '# 开端\n- 雨夜重逢\n# 结局');
  await picture('workspace-outline-text');

  await clickButton('生成思维导图');
  await waitFor('the map with three nodes', async () => (await storyNodeCount()) === 3);
  const titles = await app.browser.execute(() => [...document.querySelectorAll('.react-flow__node-story')].map((node) => node.textContent));
  assert.deepEqual(titles, ['主线开端', '支线雨夜重逢', '结局结局']);
  // Connectors are drawn once the nodes are measured.
  await waitFor('three connectors', () => app.browser.execute(() => document.querySelectorAll('.react-flow__edge').length === 3));

  await clickButton('生成文字大纲');
  await acceptConfirm('替换当前文字大纲');
  await waitFor('the text view', async () => (await outlineText()) !== null);
  // The item stays an item, so the text makes the same map again.
  assert.equal(await outlineText(), '# 开端\n\n- 雨夜重逢\n\n# 结局');
  await clickButton('生成思维导图');
  await acceptConfirm('当前思维导图已有内容');
  await waitFor('the map again', async () => (await storyNodeCount()) === 3);
  assert.deepEqual(await app.browser.execute(() => [...document.querySelectorAll('.react-flow__node-story')].map((node) => node.textContent)), titles);
  await clickButton('文字大纲');
}, { timeoutMs: 90_000 });

test('the PNG of a 30-node map is about twice the canvas and not one colour', async () => {
  const lines = ['# 故事总纲'];
  for (let part = 1; part <= 5; part += 1) {
    lines.push(`## 第${part}部分`);
    for (let beat = 1; beat <= 4; beat += 1) lines.push(`- 情节${part}-${beat}${beat === 4 ? '转折' : ''}`);
  }
  for (let tail = 1; tail <= 4; tail += 1) lines.push(`## 尾声${tail}`);
  assert.equal(lines.length, 30);
  await fillTextArea('textarea[aria-label="总体文字大纲"]', lines.join('\n'));
  await clickButton('生成思维导图');
  await acceptConfirm('当前思维导图已有内容');
  await waitFor('the map with 30 nodes', async () => (await storyNodeCount()) === 30);
  assert.equal(await app.browser.execute(() => Boolean(document.querySelector('.react-flow__minimap'))), true);
  await arrangeMap();
  await picture('workspace-mind-map');

  // A node selected on the canvas shows in the inspector.
  await app.browser.execute(() => document.querySelectorAll('.react-flow__node-story')[2].click());
  await waitFor('the inspector of a node', () => app.browser.execute(() => document.querySelector('#mind-map-node-title')?.value === '情节1-1'));
  await picture('workspace-mind-map-inspector');

  const canvas = await app.browser.execute(() => {
    const rect = document.querySelector('.mind-map-canvas').getBoundingClientRect();
    return { width: rect.width, height: rect.height };
  });
  const target = exportPath('map.png');
  await clickButton('PNG');
  const dialog = await waitForWindow(SAVE_DIALOG, 60_000);
  // The save dialog opens once the picture is drawn: the view it was drawn from still shows.
  assert.equal(await nodesOutsideCanvas(), 0, 'every node is inside the exported view');
  keyboard(dialog.id, 'ctrl+a', { type: target }, 'Return');
  await waitFor('the exported picture', () => existsSync(target), 20_000);
  await waitFor('the export to finish', () => app.browser.execute(() => ![...document.querySelectorAll('button')].some((b) => b.textContent.includes('导出中'))));

  const [width, height, colours] = execFileSync('identify', ['-format', '%w %h %k', target], { encoding: 'utf8' }).trim().split(' ').map(Number);
  assert.ok(Math.abs(width - 2 * canvas.width) <= 4, `width ${width} for a canvas of ${canvas.width}`);
  assert.ok(Math.abs(height - 2 * canvas.height) <= 4, `height ${height} for a canvas of ${canvas.height}`);
  assert.ok(colours > 50, `the picture has ${colours} colours`);
  copyFileSync(target, path.join(outDir, 'workspace-map-export.png'));
  // Each of the outline tab's files says where it went.
  await waitFor('the PNG\'s saved notice', async () => (await savedNotice()) === SAVED);
  await picture('workspace-saved-file-notice');

  await reopenOutline();
  const json = await saveThrough('JSON', 'map.json');
  await waitFor('the JSON\'s saved notice', async () => (await savedNotice()) === SAVED);
  const document = JSON.parse(json);
  assert.deepEqual([document.version, document.type, document.novelName, document.nodes.length], [1, 'tamsel-mind-map', '我的小说', 30]);
  assert.equal(document.nodes[0].title, '故事总纲');
  assert.ok(document.nodes.every((node) => Number.isInteger(node.mapPosition?.x)), 'auto arrange placed every node');

  await reopenOutline();
  await clickButton('文字大纲');
  const written = await outlineTextWhenShown();
  // A cancelled save says nothing: still nothing once the next save dialog is up.
  await clickButton('导出文字');
  keyboard((await waitForWindow(SAVE_DIALOG, 60_000)).id, 'Escape');
  await waitFor('the save dialog to close', () => findWindows(SAVE_DIALOG).length === 0);
  assert.equal(await saveThrough('导出文字', 'outline.md', async () => assert.equal(await savedNotice(), null)), written.trim());
  await waitFor('the Markdown\'s saved notice', async () => (await savedNotice()) === SAVED);
}, { timeoutMs: 150_000 });

/** [what, ratio, dark ground] of text on its ground: [what, text element, its colour property, ground element, its colour property]. */
async function contrastIn(pairs) {
  const colours = await app.browser.execute(
    (pairs) => pairs.map(([, text, textProperty, back, backProperty]) => [getComputedStyle(document.querySelector(text))[textProperty], getComputedStyle(document.querySelector(back))[backProperty]]),
    pairs,
  );
  const ratios = await contrastRatios(app.browser, colours);
  return pairs.map(([name], index) => ({ name, ratio: ratios[index].ratio, dark: ratios[index].darkGround }));
}

test('in the night theme the map is dark and readable, its buttons speak Chinese, a fit shows every node, and the PNG stays light', async () => {
  await clickButton('思维导图');
  await waitFor('the map with 30 nodes', async () => (await storyNodeCount()) === 30);
  await app.browser.execute(() => document.documentElement.setAttribute('data-theme', 'night'));
  const shown = await contrastIn([
    ['node title on its fill', '.react-flow__node-story [data-node-title]', 'color', '.react-flow__node-story .mind-map-node', 'backgroundColor'],
    ['node kind on its fill', '.react-flow__node-story [data-node-kind]', 'color', '.react-flow__node-story .mind-map-node', 'backgroundColor'],
    ['root title on its fill', '.react-flow__node-root [data-node-title]', 'color', '.react-flow__node-root > div', 'backgroundColor'],
    ['zoom button icon on its button', '.react-flow__controls-zoomin', 'color', '.react-flow__controls-zoomin', 'backgroundColor'],
    ['node fill on the canvas', '.react-flow__node-story .mind-map-node', 'backgroundColor', '.mind-map-canvas .react-flow', 'backgroundColor'],
    ['overview on the canvas', '.react-flow__minimap', 'backgroundColor', '.mind-map-canvas .react-flow', 'backgroundColor'],
  ]);
  for (const { name, ratio, dark } of shown) {
    assert.ok(dark, `${name}: the ground is dark`);
    if (!name.includes('on the canvas')) assert.ok(ratio >= 4.5, `${name}: contrast ${ratio.toFixed(2)}`);
  }
  const labels = await app.browser.execute(() => [...document.querySelectorAll('.react-flow__controls button')].map((b) => [b.title, b.getAttribute('aria-label')]));
  assert.deepEqual(labels, [['放大', '放大'], ['缩小', '缩小'], ['适应画布', '适应画布']]);
  await picture('workspace-mind-map-night');

  // At 100 % a node's text is the size of the interface's own buttons.
  const sizes = await app.browser.execute(() => {
    const px = (selector) => parseFloat(getComputedStyle(document.querySelector(selector)).fontSize);
    return { title: px('.react-flow__node-story [data-node-title]'), kind: px('.react-flow__node-story [data-node-kind]'), button: px('[data-workspace-tab="outline"]') };
  });
  assert.ok(sizes.title >= sizes.button && sizes.kind >= 12, `node text ${JSON.stringify(sizes)}`);

  // Zoomed in by hand, then fitted: the whole map shows, none of it off the canvas.
  const zoom = () => app.browser.execute(() => Number(/scale\(([\d.]+)\)/.exec(document.querySelector('.react-flow__viewport').style.transform)?.[1]));
  await waitFor('a zoom beyond 100 %', async () => {
    if ((await zoom()) > 1) return true;
    await app.browser.execute(() => document.querySelector('.react-flow__controls-zoomin').click());
    return false;
  });
  await app.browser.execute(() => document.querySelector('.react-flow__controls-fitview').click());
  await waitFor('the whole map in view', async () => (await zoom()) <= 1 && (await nodesOutsideCanvas()) === 0);
  const underOverview = await app.browser.execute(() => {
    const overview = document.querySelector('.react-flow__minimap').getBoundingClientRect();
    return [...document.querySelectorAll('.react-flow__node')].filter((node) => {
      const rect = node.getBoundingClientRect();
      return rect.right > overview.left && rect.bottom > overview.top;
    }).length;
  });
  assert.equal(underOverview, 0, 'no node hides under the overview');
  await picture('workspace-mind-map-night-fit');
  const fitted = await zoom();

  const target = exportPath('night-map.png');
  await clickButton('PNG');
  const dialog = await waitForWindow(SAVE_DIALOG, 60_000);
  keyboard(dialog.id, 'ctrl+a', { type: target }, 'Return');
  await waitFor('the exported picture', () => existsSync(target), 20_000);
  await waitFor('the export to finish', () => app.browser.execute(() => ![...document.querySelectorAll('button')].some((b) => b.textContent.includes('导出中'))));
  const corner = execFileSync('convert', [target, '-format', '%[hex:p{4,4}]', 'info:'], { encoding: 'utf8' }).trim();
  assert.match(corner, /^FFFDF5/i, 'the picture keeps the light fill');
  assert.equal(await zoom(), fitted, 'the writer\'s view is back after the export');
  copyFileSync(target, path.join(outDir, 'workspace-map-export-night.png'));
  await app.browser.execute(() => document.documentElement.setAttribute('data-theme', 'saffel'));
}, { timeoutMs: 120_000 });

test('characters, plot cards and an inspiration card are in tamsel.db after a restart', async () => {
  await showTab('characters');
  await clickButton('新增', workspace);
  await waitFor('a character card', () => app.browser.execute(() => document.querySelectorAll('[data-workspace-item="character"]').length === 1));
  const name = await app.browser.$('input[aria-label="人物姓名"]');
  await name.click();
  await app.browser.keys(['Control', 'a']);
  await app.browser.keys('林晚');
  await clickButton('添加栏目', workspace);
  await waitFor('a custom field', () => app.browser.execute(() => document.querySelectorAll('[data-custom-field]').length === 1));
  await picture('workspace-characters');

  await showTab('plotCards');
  await clickButton('新增', workspace);
  await clickButton('新增', workspace);
  await waitFor('two plot cards', () => app.browser.execute(() => document.querySelectorAll('[data-workspace-item="plotCard"]').length === 2));
  await clickButton('标记为完成', workspace);
  await waitFor('a completed card', () => app.browser.execute(() => document.querySelectorAll('[aria-pressed="true"][aria-label="标记为未完成"]').length === 1));
  await picture('workspace-plot-cards');
  await clickButton('关闭', workspace);
  await waitFor('the workspace to close', () => app.browser.execute((selector) => !document.querySelector(selector), workspace));

  await clickButton('记录灵感');
  const editor = '[role="dialog"][aria-label="灵感卡编辑器"]';
  await waitFor('the card dialog', () => app.browser.execute((selector) => Boolean(document.querySelector(selector)), editor));
  await app.browser.keys('');
  const note = await app.browser.$(`${editor} textarea`);
  await note.click();
  await app.browser.keys('雨夜里的旧车站，有人在等一封信。');
  await picture('inspiration-card-dialog');
  await app.browser.keys(['Control', 'Enter']);
  await app.browser.keys(['Control', 'Enter']);
  await waitFor('the card dialog to close', () => app.browser.execute((selector) => !document.querySelector(selector), editor));

  await app.restart();
  await waitForDesk();
  const [data] = query('select characters, plot_cards, mind_map_nodes, outline_text from novel_creative_data');
  const characters = JSON.parse(data.characters);
  assert.deepEqual(characters.map((c) => [c.name, c.customFields.length]), [['林晚', 1]]);
  assert.deepEqual(JSON.parse(data.plot_cards).map((card) => card.completed), [true, false]);
  assert.equal(JSON.parse(data.mind_map_nodes).length, 30);
  assert.match(data.outline_text, /^# 故事总纲/);
  const cards = query('select title, content from inspiration_cards');
  assert.deepEqual(cards, [{ title: '雨夜里的旧车站，有人在等一封信。', content: '雨夜里的旧车站，有人在等一封信。' }]);

  await openWorkspace('characters');
  await waitFor('the character after the restart', () => app.browser.execute(() => /** @type {HTMLInputElement | null} */ (document.querySelector('input[aria-label="人物姓名"]'))?.value === '林晚'));

  // Pinned, the tab floats over the editor column, inside it.
  await clickButton('固定在写作区旁边', workspace);
  const dock = await waitFor('the reference dock', () =>
    app.browser.execute(() => {
      const panel = document.querySelector('.story-reference-dock');
      const column = document.querySelector('.desk-centre')?.getBoundingClientRect();
      if (!panel || panel.style.visibility === 'hidden' || !column) return null;
      const rect = panel.getBoundingClientRect();
      return { text: panel.textContent, right: column.right - rect.right, bottom: column.bottom - rect.bottom };
    }),
  );
  assert.match(dock.text, /人物设定.*林晚/);
  assert.deepEqual([Math.round(dock.right), Math.round(dock.bottom)], [8, 8]);
  await picture('workspace-reference-dock');
}, { timeoutMs: 120_000 });

test("a chapter's story memory is adopted into the outline and the plot cards, and a namesake with nothing new cannot be ticked", async () => {
  const beats = [
    { title: '雨夜重逢', detail: '林晚在旧车站等一封信。' },
    { title: '信', detail: '' },
  ];
  const events = [{ character: '林晚', type: '相遇', event: '在车站遇见送信人', impact: '决定留下' }];
  await app.endSession();
  const db = path.join(app.dataDir, 'tamsel.db');
  const quote = (value) => `'${JSON.stringify(value).replaceAll("'", "''")}'`;
  execFileSync('sqlite3', [db, `update chapters set outline = ${quote(beats)}, event_cards = ${quote(events)}`]);
  await app.openSession();
  await waitForDesk();

  const adoption = '[role="dialog"][aria-label="采用到创作资料"]';
  const rows = () =>
    app.browser.execute(
      (selector) => [...document.querySelectorAll(`${selector} label`)].map((row) => [row.textContent, row.querySelector('input').checked, row.querySelector('input').disabled]),
      adoption,
    );
  const importChapter = async () => {
    await clickButton('导入当前章', workspace);
    await waitFor('the adoption dialog', () => app.browser.execute((selector) => Boolean(document.querySelector(selector)), adoption));
  };
  const adopt = async () => {
    await clickButton('确认采用', adoption);
    await waitFor('the adoption dialog to close', () => app.browser.execute((selector) => !document.querySelector(selector), adoption));
  };

  await openWorkspace('outline');
  const before = (await outlineTextWhenShown()).trim();
  await importChapter();
  assert.deepEqual(await rows(), [
    ['雨夜重逢林晚在旧车站等一封信。', true, false],
    ['信', true, false],
  ]);
  await picture('workspace-adoption');
  await adopt();
  assert.equal(await outlineText(), `${before}\n\n## 雨夜重逢\n林晚在旧车站等一封信。\n\n## 信`);

  await showTab('plotCards');
  await importChapter();
  assert.deepEqual(await rows(), [['林晚 · 相遇在车站遇见送信人\n决定留下', true, false]]);
  await adopt();
  await waitFor('the adopted card', () => app.browser.execute(() => document.querySelectorAll('[data-workspace-item="plotCard"]').length === 3));

  // 林晚 is already in the cast and the memory offers no field of hers.
  await showTab('characters');
  await importChapter();
  assert.deepEqual(await rows(), [['林晚已存在', false, true]]);
  assert.equal(await app.browser.execute((selector) => [.../** @type {NodeListOf<HTMLButtonElement>} */ (document.querySelectorAll(`${selector} button`))].find((b) => b.textContent === '确认采用').disabled, adoption), true);
  await clickButton('取消', adoption);

  await clickButton('关闭', workspace);
  await waitFor('the workspace to close', () => app.browser.execute((selector) => !document.querySelector(selector), workspace));
  const [data] = query('select outline, plot_cards from novel_creative_data');
  const chapterId = query('select id from chapters')[0].id;
  assert.deepEqual(JSON.parse(data.outline).map((beat) => [beat.title, beat.chapterId]), [['雨夜重逢', chapterId], ['信', chapterId]]);
  const card = JSON.parse(data.plot_cards).at(-1);
  assert.deepEqual([card.title, card.detail, card.completed, card.chapterId], ['林晚 · 相遇', '在车站遇见送信人\n决定留下', true, chapterId]);
}, { timeoutMs: 120_000 });

test('a map of 1,500 nodes is shown as its text outline with a notice, and still becomes a text outline', async () => {
  const nodes = Array.from({ length: 1500 }, (_, index) => {
    const part = index % 50 === 0;
    return {
      id: `large-${index}`,
      title: part ? `第${index / 50 + 1}卷` : `情节${index}`,
      detail: '',
      chapterId: null,
      parentId: part ? null : `large-${index - (index % 50)}`,
      nodeKind: part ? 'main' : 'branch',
      collapsed: false,
      position: index,
    };
  });
  await app.endSession();
  const quoted = JSON.stringify(nodes).replaceAll("'", "''");
  execFileSync('sqlite3', [path.join(app.dataDir, 'tamsel.db')], { input: `update novel_creative_data set mind_map_nodes = '${quoted}';` });
  await app.openSession();
  await waitForDesk();
  await openWorkspace('outline');
  await clickButton('思维导图');
  await waitFor('the notice', () => app.browser.execute(() => Boolean(document.querySelector('[data-map-too-large] [role="status"]'))), 30_000);
  const shown = await app.browser.execute(() => ({
    notice: document.querySelector('[data-map-too-large] [role="status"]').textContent,
    outline: document.querySelector('[data-map-too-large] pre').textContent,
    drawn: document.querySelectorAll('.react-flow__node-story').length,
  }));
  assert.match(shown.notice, /1,500 个节点.*1,000 个/);
  assert.equal(shown.drawn, 0, 'the canvas draws none of them');
  assert.match(shown.outline, /^# 第1卷\n\n- 情节1\n- 情节2\n/);
  await picture('workspace-mind-map-too-large');

  await clickButton('生成文字大纲', '[data-map-too-large]');
  await acceptConfirm('替换当前文字大纲');
  const text = await outlineTextWhenShown();
  assert.equal(text, shown.outline);
  assert.equal(text.split('\n').filter((line) => line.startsWith('# ')).length, 30);
}, { timeoutMs: 120_000 });

/** A work's outline as text: volumes, their chapters and the chapters' cards, cut to `count` nodes. */
function workOutlineText(count, chapters, cards) {
  const lines = [];
  for (let volume = 1; lines.length < count; volume += 1) {
    lines.push(`# 第${volume}卷 风起`);
    for (let chapter = 1; chapter <= chapters; chapter += 1) {
      lines.push(`## 第${chapter}章 雨夜重逢`);
      for (let card = 1; card <= cards; card += 1) lines.push(`- 线索${card}`);
    }
  }
  return lines.slice(0, count).join('\n');
}

/** The map's view once it has come to rest: its zoom, the text sizes on screen, and which nodes show whole. */
async function restingView() {
  const read = () =>
    app.browser.execute(() => {
      const canvas = document.querySelector('.mind-map-canvas').getBoundingClientRect();
      const toolbar = document.querySelector('.mind-map-toolbar').getBoundingClientRect();
      const zoom = Number(/scale\(([\d.]+)\)/.exec(document.querySelector('.react-flow__viewport').style.transform)?.[1]);
      const px = (selector) => parseFloat(getComputedStyle(document.querySelector(selector)).fontSize) * zoom;
      const inView = (node) => {
        const rect = node.getBoundingClientRect();
        return rect.left >= canvas.left && rect.right <= canvas.right && rect.top >= toolbar.bottom && rect.bottom <= canvas.bottom;
      };
      const nodes = [...document.querySelectorAll('.react-flow__node-story')];
      return {
        zoom,
        title: px('.react-flow__node-story [data-node-title]'),
        kind: px('.react-flow__node-story [data-node-kind]'),
        canvas: [Math.round(canvas.width), Math.round(canvas.height)],
        rootInView: inView(document.querySelector('.react-flow__node-root')),
        storyInView: nodes.filter(inView).length,
      };
    });
  let last = await read();
  return waitFor('the view to rest', async () => {
    const now = await read();
    const resting = now.zoom === last.zoom && JSON.stringify(now) === JSON.stringify(last);
    last = now;
    return resting && now;
  });
}

/** Pairs of drawn nodes whose boxes cover each other. */
const overlappingNodes = () =>
  app.browser.execute(() => {
    const rects = [...document.querySelectorAll('.react-flow__node-story')].map((node) => node.getBoundingClientRect());
    let pairs = 0;
    for (const [index, a] of rects.entries()) {
      for (const b of rects.slice(index + 1)) if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5) pairs += 1;
    }
    return pairs;
  });

for (const [count, chapters, cards] of [[15, 4, 0], [61, 4, 4], [300, 10, 5]]) {
  test(`a work's outline of ${count} nodes opens with its text readable and the root in view; arranged, no node covers another; the fit button shows every node`, async () => {
    await clickButton('文字大纲');
    await outlineTextWhenShown();
    await fillTextArea('textarea[aria-label="总体文字大纲"]', workOutlineText(count, chapters, cards));
    await clickButton('生成思维导图');
    await acceptConfirm('当前思维导图已有内容');
    await waitFor(`the map with ${count} nodes`, async () => (await storyNodeCount()) === count);
    await waitFor('its connectors', () => app.browser.execute((count) => document.querySelectorAll('.react-flow__edge').length === count, count));

    const opened = await restingView();
    console.log(`# ${count} nodes, first view: ${JSON.stringify(opened)}`);
    assert.ok(opened.title >= 9 && opened.kind >= 8.99, `the text on screen: ${JSON.stringify(opened)}`);
    assert.ok(opened.rootInView, 'the root shows whole');
    await picture(`workspace-mind-map-opened-${count}`);
    await app.browser.execute(() => document.documentElement.setAttribute('data-theme', 'night'));
    await picture(`workspace-mind-map-opened-${count}-night`);
    await app.browser.execute(() => document.documentElement.setAttribute('data-theme', 'saffel'));

    await arrangeMap();
    assert.equal(await overlappingNodes(), 0, 'arranged, no node covers another');
    const arranged = await restingView();
    assert.ok(arranged.kind >= 8.99 && arranged.rootInView, `after arranging: ${JSON.stringify(arranged)}`);

    await app.browser.execute(() => document.querySelector('.react-flow__controls-fitview').click());
    await waitFor('the whole map in view', async () => (await nodesOutsideCanvas()) === 0);
    console.log(`# ${count} nodes, fit button: ${JSON.stringify(await restingView())}`);
  }, { timeoutMs: 120_000 });
}

test('at 980 × 680 the map, its zoom buttons and its overview lie inside the workspace dialog, with nothing to scroll', async () => {
  const b = app.browser;
  await b.setWindowRect(null, null, 980, 680);
  try {
    const fits = () =>
      b.execute(() => {
        const dialog = document.querySelector('.story-workspace')?.getBoundingClientRect();
        const content = document.querySelector('.story-workspace-content');
        const parts = ['.react-flow__controls', '.react-flow__minimap'].map((selector) => document.querySelector(selector)?.getBoundingClientRect());
        return {
          inside: Boolean(dialog) && parts.every((box) => box && box.bottom <= dialog.bottom && box.right <= dialog.right),
          scrolls: content.scrollHeight > content.clientHeight + 1,
        };
      });
    await waitFor('the window size', () => b.execute(() => window.innerWidth <= 980));
    await waitFor('the map laid out in the smaller dialog', async () => (await fits()).inside);
    assert.deepEqual(await fits(), { inside: true, scrolls: false });
    await picture('workspace-mind-map-980');
  } finally {
    await b.setWindowRect(null, null, 1200, 800);
  }
}, { timeoutMs: 60_000 });
