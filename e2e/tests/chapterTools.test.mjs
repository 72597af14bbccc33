// The chapter tools in the real app: chapter history (a deleted chapter restored, on screen, in
// tamsel.db and in its Markdown file), story search, proofreading and find and replace.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { pagePicture } from '../lib/desk.mjs';
import { isInPage, waitFor } from '../lib/waiting.mjs';
import { startApp } from '../lib/app.mjs';
import { storedRows } from '../lib/files.mjs';

const app = await startApp();
afterAll(() => app.close());
const b = app.browser;

const query = (sql) => storedRows(path.join(app.dataDir, 'tamsel.db'), sql);

/** The Markdown files of every novel's chapters, by file name. */
function chapterFiles() {
  const root = path.join(app.dataDir, '小说');
  const files = {};
  if (!existsSync(root)) return files;
  for (const novel of readdirSync(root)) {
    const folder = path.join(root, novel, '章节');
    if (!existsSync(folder)) continue;
    for (const name of readdirSync(folder)) files[name] = readFileSync(path.join(folder, name), 'utf8');
  }
  return files;
}

const screenshot = (name) => pagePicture(app, name);

/** The app's own confirmation box titled 塔姆塞 (never the web view's): its text, then it is agreed to. */
async function acceptConfirm() {
  const box = await waitFor('a confirmation', async () => {
    const dialog = await b.$('[role="dialog"][aria-label="塔姆塞"]');
    return (await dialog.isExisting()) ? dialog : null;
  });
  const text = await (await box.$('p')).getText();
  await (await box.$('button=确定')).click();
  return text;
}

const editorText = () => b.execute(() => document.querySelector('.tamsel-editor')?.textContent ?? '');
const chapterTitles = () =>
  b.execute(() => [...document.querySelectorAll('[data-chapter-row] .line-clamp-2')].map((row) => row.textContent));

/**
 * Types into the open chapter at its end and waits until tamsel.db holds the text. The driver types
 * a character repeated within one call only once, so each repeat goes in a call of its own.
 */
async function typeIntoChapter(text) {
  const editor = await b.$('.ProseMirror.tamsel-editor');
  await editor.click();
  await b.keys(['Control', 'End']);
  const pieces = [];
  for (const character of text) {
    if (pieces.length > 0 && !pieces[pieces.length - 1].endsWith(character)) pieces[pieces.length - 1] += character;
    else pieces.push(character);
  }
  for (const piece of pieces) await b.keys(piece);
  await waitFor(`“${text}” in tamsel.db`, () => query('SELECT content FROM chapters').some((row) => row.content.includes(text)))
    .catch(async (error) => {
      throw new Error(`${error.message}; the editor shows “${await editorText()}”, the rows: ${JSON.stringify(query('SELECT content FROM chapters'))}`);
    });
}

await waitFor('the writing desk', () => b.execute(() => Boolean(document.querySelector('.ProseMirror.tamsel-editor[contenteditable="true"]'))), 30_000);

const KEPT_LINE = '灯塔的光扫过海面，第二章的秘密藏在这里。';

test('a deleted chapter comes back from history: on screen, in tamsel.db and in its Markdown file', async () => {
  // The second save of the first chapter keeps its text before it (a blank text is never kept).
  await typeIntoChapter('第一章写下的开头。');
  await typeIntoChapter('又添一句。');
  await (await b.$('button=新建一章')).click();
  await waitFor('the second chapter', async () => (await chapterTitles()).includes('第二章：未命名'));
  await typeIntoChapter(KEPT_LINE);
  const [row] = query(`SELECT id, position FROM chapters WHERE content LIKE '%${KEPT_LINE}%'`);
  const fileName = `${String(row.position + 1).padStart(3, '0')}-第二章：未命名.md`;
  await waitFor('the chapter file', () => chapterFiles()[fileName]?.includes(KEPT_LINE));

  await (await b.$('button[aria-label="“第二章：未命名”的更多操作"]')).click();
  await (await b.$('[role="menuitem"]=删除')).click();
  assert.match(await acceptConfirm(), /确定删除“第二章：未命名”吗？/);
  await waitFor('the chapter to leave tamsel.db', () => query(`SELECT id FROM chapters WHERE id = '${row.id}'`).length === 0);
  await waitFor('the chapter file to go', () => !chapterFiles()[fileName]);

  await (await b.$('button=历史')).click();
  const dialog = await b.$('[role="dialog"][aria-label="章节历史与恢复"]');
  await dialog.waitForExist({ timeout: 5000 });
  await waitFor('an automatic version of the first chapter', async () => (await dialog.getText()).includes('自动版本'));
  await screenshot('history-versions');
  await (await dialog.$('button*=最近删除')).click();
  await waitFor('the deleted chapter in the list', async () => (await dialog.getText()).includes(KEPT_LINE));
  await screenshot('history-deleted');

  await (await dialog.$('button=恢复章节')).click();
  assert.match(await acceptConfirm(), /恢复章节“第二章：未命名”吗？/);
  await dialog.waitForExist({ reverse: true, timeout: 10_000 });
  await waitFor('the restored chapter in the editor', async () => (await editorText()).includes(KEPT_LINE));
  assert.ok((await chapterTitles()).includes('第二章：未命名'));
  await waitFor('the chapter back in tamsel.db', () => query(`SELECT content FROM chapters WHERE id = '${row.id}'`)[0]?.content.includes(KEPT_LINE));
  await waitFor('the chapter file back', () => chapterFiles()[fileName]?.includes(KEPT_LINE));
  await screenshot('history-restored');
}, { timeoutMs: 120_000 });

test('a keyword search opens the chapter that holds the words and selects the match', async () => {
  await (await b.$('button*=剧情检索')).click();
  const dialog = await b.$('[role="dialog"]');
  await dialog.waitForExist({ timeout: 5000 });
  const field = await dialog.$('#story-search-keyword');
  await field.setValue('开头 第一章');
  await waitFor('one found chapter', async () => (await dialog.getText()).includes('找到 1 个相关章节'));
  await screenshot('search-results');
  await (await dialog.$('button=打开这一章')).click();
  await dialog.waitForExist({ reverse: true, timeout: 5000 });
  await waitFor('the first chapter with the longer word selected', async () =>
    (await editorText()).includes('第一章写下的开头') && (await b.execute(() => window.getSelection()?.toString())) === '第一章');
  await screenshot('search-revealed');
}, { timeoutMs: 60_000 });

const underlined = () => b.execute(() => [...document.querySelectorAll('.tamsel-editor [data-proofreading-id]')].map((element) => element.textContent));

test('a proofreading finding is underlined, replaced from its card, and the replacement undone', async () => {
  await (await b.$('button=新建一章')).click();
  await waitFor('the third chapter', async () => (await chapterTitles()).includes('第三章：未命名'));
  await typeIntoChapter('她按装好了灯,转身离开，，没有回头。');
  await waitFor('the local check 3 s after typing', async () => (await underlined()).length === 3, 10_000);
  assert.deepEqual(await underlined(), ['按装', ',', '，，']);
  await screenshot('proofreading-underlines');

  await (await b.$('button*=错别字')).click();
  const panel = await b.$('[data-proofreading-panel]');
  await panel.waitForExist({ timeout: 5000 });
  await screenshot('proofreading-panel');
  const card = await panel.$('[data-proofreading-card*="-1-"]');
  await (await card.$('button=替换')).click();
  await waitFor('the replaced word', async () => (await editorText()).includes('她安装好了灯'));
  assert.equal((await underlined()).includes('按装'), false);

  await (await b.$('button[aria-label="撤销"]')).click();
  await waitFor('the word back after undo', async () => (await editorText()).includes('她按装好了灯'));
  await waitFor('tamsel.db to hold the text as it was', () => query('SELECT content FROM chapters').some((row) => row.content.includes('她按装好了灯')));
  await (await panel.$('button[aria-label="关闭"]')).click();
  await panel.waitForExist({ reverse: true, timeout: 5000 });
}, { timeoutMs: 60_000 });

test('find and replace all in the chapter, then read it in the preview', async () => {
  await b.keys(['Control', 'f']);
  const bar = await b.$('[data-find-bar]');
  await bar.waitForExist({ timeout: 5000 });
  await b.keys('灯');
  await waitFor('one match counted', async () => (await bar.getText()).includes('共 1 处'));
  const [, replacement] = await bar.$$('input');
  await replacement.setValue('门');
  await screenshot('find-bar');
  await (await bar.$('button=全部替换')).click();
  await waitFor('the replaced text', async () => (await editorText()).includes('好了门,'));

  await (await b.$('button=阅读预览')).click();
  await waitFor('the read-only preview', () => b.execute(() => document.querySelector('.tamsel-editor')?.getAttribute('contenteditable') === 'false'));
  assert.equal(await isInPage(b, '[data-find-bar]'), false);
  assert.deepEqual(await underlined(), []);
  await screenshot('reading-preview');
  await (await b.$('button=返回编辑')).click();
  await waitFor('editable again', () => b.execute(() => document.querySelector('.tamsel-editor')?.getAttribute('contenteditable') === 'true'));
}, { timeoutMs: 60_000 });

test('an older version restored in place stays in the editor and in tamsel.db after the next autosave', async () => {
  const [first] = query(`SELECT id FROM chapters WHERE content LIKE '%又添一句%'`);
  await (await b.$('[data-chapter-row]*=第一章：未命名')).click();
  await waitFor('the first chapter open', async () => (await editorText()).includes('又添一句'));
  await (await b.$('button=历史')).click();
  const dialog = await b.$('[role="dialog"][aria-label="章节历史与恢复"]');
  await dialog.waitForExist({ timeout: 5000 });
  await waitFor('the automatic version', async () => (await dialog.getText()).includes('自动版本'));
  await (await dialog.$('button=恢复此版本')).click();
  assert.match(await acceptConfirm(), /恢复后会替换当前章节的标题和正文/);
  await dialog.waitForExist({ reverse: true, timeout: 10_000 });
  await waitFor('the older text in the editor', async () => (await editorText()) === '第一章写下的开头。');
  // An edit after the restore saves on top of the restored text, never the text from before it.
  await typeIntoChapter('再续。');
  const content = () => query(`SELECT content FROM chapters WHERE id = '${first.id}'`)[0]?.content ?? '';
  assert.match(content(), /第一章写下的开头。再续。/);
  assert.doesNotMatch(content(), /又添一句/);
  await screenshot('history-version-restored');
}, { timeoutMs: 60_000 });

/**
 * Sets the page's clock `offsetMs` away from the system's, as setting the system clock would: every
 * Date the page makes from then on is shifted; the monotonic clock is not.
 */
const shiftPageClock = (offsetMs) =>
  b.execute((offset) => {
    const SystemDate = window.e2eSystemDate ?? Date;
    window.e2eSystemDate = SystemDate;
    window.Date = /** @type {DateConstructor} */ (class ShiftedDate extends SystemDate {
      /** @param {any[]} args */
      constructor(...args) {
        if (args.length === 0) super(SystemDate.now() + offset);
        else super(.../** @type {[number]} */ (args)); // handed on as they came
      }
      static now() {
        return SystemDate.now() + offset;
      }
    });
  }, offsetMs);

const DAY = 24 * 60 * 60 * 1000;
/** The day of the page's clock as the history list shows it, e.g. 2026/05/01. */
const pageDayShown = () => b.execute(() => new Intl.DateTimeFormat('zh-CN', { year: 'numeric', month: '2-digit', day: '2-digit' }).format(new Date()));
const localDay = (ms) => {
  const day = new Date(ms);
  return `${day.getFullYear()}-${String(day.getMonth() + 1).padStart(2, '0')}-${String(day.getDate()).padStart(2, '0')}`;
};
/** The versions listed for the open chapter, newest first: each entry's kind and time line. */
const listedVersions = (dialog) => dialog.$$('[data-history-list] li').map((item) => item.getText());
const versionsCount = async (dialog) => Number((await (await dialog.$('[role="tab"]')).getText()).match(/\d+/)?.[0] ?? -1);

// Last in this file: the page's clock stays shifted.
test('with the clock set back a day: a saved version, the text a restore replaces and the next automatic version are kept, and the words go to the writer’s today', async () => {
  await (await b.$('[data-chapter-row]*=第一章：未命名')).click();
  await typeIntoChapter('时钟拨回之前写的。');
  await (await b.$('button=历史')).click();
  const dialog = await b.$('[role="dialog"][aria-label="章节历史与恢复"]');
  await dialog.waitForExist({ timeout: 5000 });
  // Twenty versions, the most a chapter keeps.
  for (let count = await versionsCount(dialog); count < 20; count = await versionsCount(dialog)) {
    await (await dialog.$('button=立即保存版本')).click();
    await waitFor(`version ${count + 1}`, async () => (await versionsCount(dialog)) === count + 1);
  }
  const today = localDay(Date.now());

  await shiftPageClock(-DAY);
  const yesterdayShown = await pageDayShown();
  const newest = async () => (await listedVersions(dialog))[0] ?? '';
  await (await dialog.$('button=立即保存版本')).click();
  await waitFor('the version saved now listed first', async () => (await newest()).includes(yesterdayShown));
  assert.match(await newest(), /手动保存/);
  assert.equal(await versionsCount(dialog), 20);

  // Restoring the oldest version keeps the text it replaces, listed first.
  const oldest = (await dialog.$$('[data-history-list] li button')).at(-1);
  await oldest.click();
  await (await dialog.$('button=恢复此版本')).click();
  await acceptConfirm();
  await dialog.waitForExist({ reverse: true, timeout: 10_000 });
  await (await b.$('button=历史')).click();
  await dialog.waitForExist({ timeout: 5000 });
  await waitFor('the text before the restore listed first', async () => /恢复前备份/.test(await newest()) && (await newest()).includes(yesterdayShown));
  await (await dialog.$('button=恢复此版本')).waitForExist({ timeout: 5000 });
  assert.match(await (await dialog.$('[data-history-preview]')).getText(), /时钟拨回之前写的。/);
  await (await dialog.$('[aria-label="关闭"], button[title="关闭"]')).click().catch(async () => b.keys('Escape'));
  await dialog.waitForExist({ reverse: true, timeout: 5000 });

  // The words typed now go to the writer's today, not to the day the clock shows.
  const wordsOn = (day) => query(`SELECT words FROM writing_records WHERE date = '${day}'`)[0]?.words ?? 0;
  const todayBefore = wordsOn(today);
  await typeIntoChapter('拨回以后写的。');
  await waitFor('the words booked', () => wordsOn(today) > todayBefore);
  assert.equal(wordsOn(localDay(Date.now() - DAY)), 0, 'nothing booked to the day before');

  // Set back once more: the next save keeps an automatic version at once, not a day later.
  await shiftPageClock(-2 * DAY);
  await typeIntoChapter('再拨回一天以后写的。');
  await (await b.$('button=历史')).click();
  await dialog.waitForExist({ timeout: 5000 });
  await waitFor('an automatic version listed first', async () => /自动版本/.test(await newest()));
  await screenshot('history-clock-set-back');
}, { timeoutMs: 180_000 });
