// Importing manuscripts from the bookshelf in the real app: a GB18030 text file, a text file with a
// table of contents, a web novel's file with its site's prefixes and front matter, a Markdown file
// and a Word file become new works, with their chapters in tamsel.db and in the Markdown mirror; a
// file that is no text, and a Word file that would inflate to a gigabyte, are refused.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { pagePicture } from '../lib/desk.mjs';
import { waitFor } from '../lib/waiting.mjs';
import { appMemoryMiB, repoRoot, startApp } from '../lib/app.mjs';
import { storedRows, writeZip } from '../lib/files.mjs';

const app = await startApp();
afterAll(() => app.close());
const b = app.browser;

const importDialog = '[role="dialog"][aria-label="导入已有小说"]';

const query = (sql) => storedRows(path.join(app.dataDir, 'tamsel.db'), sql);

/** The work's chapters in directory order with their volume, as stored. */
function storedChapters(novelName) {
  return query(`
    SELECT c.title AS chapter, v.title AS volume, c.position, c.content FROM chapters c
    JOIN novels n ON n.id = c.novel_id LEFT JOIN volumes v ON v.id = c.volume_id
    WHERE n.name = '${novelName}' ORDER BY c.position`);
}

/** The work's mirrored chapter files, by name. */
function mirrorFiles(novelName) {
  const [{ folder }] = query(`SELECT folder_name AS folder FROM novels WHERE name = '${novelName}'`);
  const chapters = path.join(app.dataDir, '小说', folder, '章节');
  if (!existsSync(chapters)) return [];
  return readdirSync(chapters).sort().map((name) => ({ name, text: readFileSync(path.join(chapters, name), 'utf8') }));
}

const screenshot = (name) => pagePicture(app, name);

const openNovelName = () => b.execute(() => /** @type {HTMLSelectElement | null} */ (document.querySelector('select[aria-label="当前小说"]'))?.selectedOptions[0]?.textContent ?? null);

async function openImportDialog() {
  await waitFor('the writing desk', () => b.execute(() => Boolean(document.querySelector('[data-directory-row], [data-chapter-row]'))), 30_000);
  if (!(await b.$('[role="dialog"][aria-label="我的书架"]').isExisting())) await (await b.$('button=打开书架')).click();
  await (await b.$('button=导入小说')).click();
  await (await b.$(importDialog)).waitForExist({ timeout: 5000 });
}

/** Hands the file to the dialog's file input as the chooser does (the driver answers the page's chooser). */
async function chooseManuscript(file) {
  await (await b.$(`${importDialog} [data-manuscript-input]`)).addValue(file);
  await waitFor('the preview', () => b.execute((selector) => document.querySelectorAll(`${selector} [data-import-chapter]`).length > 0, importDialog));
}

const previewRows = () =>
  b.execute((selector) =>
    [...document.querySelectorAll(`${selector} [data-import-chapter]`)].map((row) => ({
      title: /** @type {HTMLInputElement} */ (row.querySelector('input[type="text"]')).value,
      excerpt: row.querySelector('p').textContent,
    })),
  importDialog);

async function confirmImport(novelName) {
  await (await (await b.$(importDialog)).$('button=确认导入')).click();
  await waitFor('the imported work to open', async () => (await openNovelName()) === novelName, 30_000);
  // The import dialog and the bookshelf close once the work is open.
  await waitFor('the dialogs to close', () => b.execute(() => document.querySelector('[role="dialog"]') === null));
}

// 𠀀 (U+20000) takes four bytes in GB18030; the file is not valid UTF-8.
const manuscript = [
  '长夜行', '', '第一卷：风起', '第一章 雨夜', '　　雨下了一整夜，𠀀字写在信上。', '她没有回头。',
  '第二章 来信', '一封旧信，半块玉佩。', '第二卷：云涌', '第三章 出城', '辰时出城。', '',
].join('\r\n');

test('a GB18030 text file imports as a new work, in tamsel.db and the mirror', async () => {
  const file = path.join(app.home, '长夜行.txt');
  writeFileSync(file, execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GB18030'], { input: manuscript }));
  const writingBefore = query('SELECT * FROM writing_records');

  await openImportDialog();
  await screenshot('import-choose');
  await chooseManuscript(file);
  assert.equal(await (await b.$(`${importDialog} input[type="text"]`)).getValue(), '长夜行');
  assert.deepEqual(await previewRows(), [
    { title: '第一章 雨夜', excerpt: '雨下了一整夜，𠀀字写在信上。她没有回头。' },
    { title: '第二章 来信', excerpt: '一封旧信，半块玉佩。' },
    { title: '第三章 出城', excerpt: '辰时出城。' },
  ]);
  await screenshot('import-preview-txt');
  const facts = await b.execute((selector) => [...document.querySelectorAll(`${selector} [data-import-facts] span`)].map((fact) => fact.textContent), importDialog);
  assert.deepEqual(facts, ['长夜行.txt', 'TXT', '2 卷', '3/3 章', '36 字']);

  // The writer corrects a title before importing.
  const third = await b.$(`${importDialog} [data-import-chapter="import-chapter-3"] input[type="text"]`);
  await third.scrollIntoView();
  await third.clearValue();
  await third.setValue('第三章 出城门');
  await confirmImport('长夜行');

  assert.deepEqual(storedChapters('长夜行').map(({ content, ...row }) => row), [
    { chapter: '第一章 雨夜', volume: '第一卷：风起', position: 0 },
    { chapter: '第二章 来信', volume: '第一卷：风起', position: 1 },
    { chapter: '第三章 出城门', volume: '第二卷：云涌', position: 2 },
  ]);
  assert.equal(storedChapters('长夜行')[0].content, '<p>雨下了一整夜，𠀀字写在信上。</p><p>她没有回头。</p>');
  const files = await waitFor('the mirrored chapters', () => {
    const found = mirrorFiles('长夜行');
    return found.length === 3 ? found : null;
  });
  assert.match(files[0].name, /^001-/);
  // The mirror reads as the book: a paragraph a line under the chapter's title.
  assert.equal(files[0].text, '# 第一章 雨夜\n\n雨下了一整夜，𠀀字写在信上。\n\n她没有回头。\n');
  // Imported text is not today's writing.
  assert.deepEqual(query('SELECT * FROM writing_records'), writingBefore);
  await screenshot('import-done-txt');
}, { timeoutMs: 120_000 });

test('a table of contents comes in as a section of its own, before the volume and its chapters', async () => {
  const file = path.join(app.home, '风起.txt');
  writeFileSync(file, ['风起', '目录', '第一章 出发 …… 1', '第二章', '', '第一卷：风起', '第一章 出发', '正文一。', '第二章 归来', '正文二。', ''].join('\n'));
  await openImportDialog();
  await chooseManuscript(file);
  assert.deepEqual(await previewRows(), [
    { title: '目录', excerpt: '第一章 出发 …… 1第二章' },
    { title: '第一章 出发', excerpt: '正文一。' },
    { title: '第二章 归来', excerpt: '正文二。' },
  ]);
  const facts = await b.execute((selector) => [...document.querySelectorAll(`${selector} [data-import-facts] span`)].map((fact) => fact.textContent), importDialog);
  assert.deepEqual(facts, ['风起.txt', 'TXT', '1 卷', '3/3 章', '22 字']);
  await screenshot('import-preview-contents');
  await confirmImport('风起');
  assert.deepEqual(storedChapters('风起').map(({ chapter, volume }) => [chapter, volume]), [
    ['目录', null],
    ['第一章 出发', '第一卷：风起'],
    ['第二章 归来', '第一卷：风起'],
  ]);
}, { timeoutMs: 120_000 });

test('a web novel with its site\'s prefixes, front matter and a broken byte comes in with every line', async () => {
  const file = path.join(app.home, '剑来.txt');
  const gb = (text) => execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GB18030'], { input: text });
  writeFileSync(file, Buffer.concat([
    gb(['《剑来》', '作者：烽火', '', '内容简介', '　　少年从小镇走出。', '', '正文 第一章 惊蛰', '　　二月二，龙抬头。', '正文 第二章 开门', '　　门外'].join('\r\n')),
    Buffer.from([0xff]),
    gb(['有人。', ''].join('\r\n')),
  ]));
  await openImportDialog();
  await chooseManuscript(file);
  assert.equal(await (await b.$(`${importDialog} input[type="text"]`)).getValue(), '剑来');
  assert.deepEqual(await previewRows(), [
    // The title line stays in the front matter: no line of the file is left out.
    { title: '作品相关', excerpt: '《剑来》作者：烽火内容简介少年从小镇走出。' },
    { title: '第一章 惊蛰', excerpt: '二月二，龙抬头。' },
    { title: '第二章 开门', excerpt: '门外\uFFFD有人。' },
  ]);
  const text = await (await b.$(importDialog)).getText();
  assert.match(text, /作者：烽火/);
  assert.match(text, /文件按 GB18030 读取，其中 1 处字节无法解码，已显示为“\uFFFD”，请核对这些地方的文字。/);
  await screenshot('import-preview-web-novel');
  await confirmImport('剑来');
  assert.deepEqual(storedChapters('剑来').map(({ chapter, volume }) => [chapter, volume]), [
    ['作品相关', null],
    ['第一章 惊蛰', null],
    ['第二章 开门', null],
  ]);
}, { timeoutMs: 120_000 });

test('a file of null bytes named .txt is refused as no text', async () => {
  const file = path.join(app.home, '照片.txt');
  writeFileSync(file, Buffer.concat([Buffer.from('JFIF'), Buffer.alloc(4096), Buffer.from('第一章')]));
  await openImportDialog();
  await (await b.$(`${importDialog} [data-manuscript-input]`)).addValue(file);
  const message = await waitFor('the refusal', () => b.execute((selector) => document.querySelector(`${selector} [role="alert"]`)?.textContent ?? null, importDialog));
  assert.equal(message, '这个文件的内容大多不是文字（空字符或无法解码的字节），可能不是文本文件，或者已经损坏，没有导入。');
  await screenshot('import-not-text-refused');
  await (await (await b.$(importDialog)).$('button=取消')).click();
}, { timeoutMs: 120_000 });

test('a Markdown file imports with its headings as chapters and its marks', async () => {
  const file = path.join(app.home, '长河.md');
  writeFileSync(file, ['# 长河', '', '## 第一章 出发', '', '他从凉州来。', '', '## 雨夜', '', '**灯**下看图。', ''].join('\n'));
  await openImportDialog();
  await chooseManuscript(file);
  assert.deepEqual(await previewRows(), [
    { title: '第一章 出发', excerpt: '他从凉州来。' },
    { title: '雨夜', excerpt: '灯下看图。' },
  ]);
  await confirmImport('长河');
  assert.deepEqual(storedChapters('长河').map(({ chapter, content }) => [chapter, content]), [
    ['第一章 出发', '<p>他从凉州来。</p>'],
    ['雨夜', '<p><strong>灯</strong>下看图。</p>'],
  ]);
}, { timeoutMs: 120_000 });

test('a Word file imports with its headings as volume and chapters', async () => {
  await openImportDialog();
  await chooseManuscript(path.join(repoRoot, 'frontend', 'import', 'fixtures', 'manuscript.docx'));
  assert.equal(await (await b.$(`${importDialog} input[type="text"]`)).getValue(), '雨夜来信');
  assert.deepEqual((await previewRows()).map((row) => row.title), ['初见', '再会', '别离']);
  assert.match(await (await b.$(importDialog)).getText(), /Word 文件中的 1 张图片没有导入（只导入文字）。/);
  await screenshot('import-preview-docx');
  await confirmImport('雨夜来信');
  assert.deepEqual(storedChapters('雨夜来信').map(({ chapter, volume }) => [chapter, volume]), [
    ['初见', '第一卷'],
    ['再会', '第一卷'],
    ['别离', '第一卷'],
  ]);
  // The numbered list keeps its numbers as Word shows them.
  assert.equal(storedChapters('雨夜来信')[1].content, '<p>1.辰时出城</p><p>2.十里亭见</p><p>灯下看图。</p>');
  await screenshot('import-done-docx');
}, { timeoutMs: 120_000 });

test('a 1 MB Word file that inflates to 1 GB is refused before it is inflated; the app keeps its memory and answers', async () => {
  const bomb = path.join(app.home, '炸弹.docx');
  // The document's text: a mebibyte of one character, 1,024 times (358 million characters).
  await writeZip(bomb, [
    { name: '[Content_Types].xml', chunk: Buffer.from('<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>') },
    { name: 'word/document.xml', chunk: Buffer.from('字'.repeat(349_525)), times: 1024 },
  ]);
  assert.ok(statSync(bomb).size < 2 * 1024 ** 2, `the file is ${statSync(bomb).size} bytes`);

  await openImportDialog();
  const before = appMemoryMiB(app.home);
  let most = before;
  const sampling = setInterval(() => { most = Math.max(most, appMemoryMiB(app.home)); }, 50);
  try {
    await (await b.$(`${importDialog} [data-manuscript-input]`)).addValue(bomb);
    await waitFor('the refusal', () => b.execute((selector) => document.querySelector(`${selector} [role="alert"]`)?.textContent ?? null, importDialog), 60_000);
  } finally {
    clearInterval(sampling);
  }
  const message = await b.execute((selector) => document.querySelector(`${selector} [role="alert"]`).textContent, importDialog);
  assert.equal(message, '这个 Word 文件解压后过大：其中的 word/document.xml 超过 200MB，远超任何书稿，已停止读取。');
  console.log(`# the app's processes held ${Math.round(before)} MiB before the file and at most ${Math.round(most)} MiB while it was read`);
  assert.ok(most - before < 500, `the app's memory grew by ${Math.round(most - before)} MiB (${Math.round(before)} → ${Math.round(most)})`);
  await screenshot('import-word-bomb-refused');

  // The app answers: the next file is read as usual.
  await chooseManuscript(path.join(repoRoot, 'frontend', 'import', 'fixtures', 'manuscript.docx'));
  assert.deepEqual((await previewRows()).map((row) => row.title), ['初见', '再会', '别离']);
  await (await (await b.$(importDialog)).$('button=取消')).click();
}, { timeoutMs: 120_000 });

test('the preview of a web novel, in both languages and themes, at the smallest and the usual window', async () => {
  const file = path.join(app.home, '剑来.txt');
  const texts = {
    zh: { settings: '设置', language: '中文', sidebar: '展开章节栏', library: '打开书架', shelf: '我的书架', import: '导入小说', dialog: '导入已有小说' },
    en: { settings: 'Settings', language: 'English', sidebar: 'Show chapter sidebar', library: 'Open library', shelf: 'My Library', import: 'Import', dialog: 'Import manuscript' },
  };
  const openDialogs = () => b.execute(() => document.querySelectorAll('[role="dialog"]').length);
  const closeDialogs = async () => {
    for (let tries = 0; tries < 3; tries += 1) {
      const open = await openDialogs();
      if (open === 0) return;
      await b.keys('Escape');
      // The topmost dialog goes; an Escape lost on a busy machine is pressed again.
      await waitFor('a dialog to close', async () => (await openDialogs()) < open, 2000).catch(() => undefined);
    }
  };
  try {
    for (const [language, theme] of [['zh', 'saffel'], ['zh', 'night'], ['en', 'saffel'], ['en', 'night']]) {
      const text = texts[language];
      await closeDialogs();
      await (await b.$(`button[aria-label="${texts.zh.settings}"], button[aria-label="${texts.en.settings}"]`)).click();
      await (await b.$(`button=${text.language}`)).click();
      await (await b.$(`[data-theme-card="${theme}"]`)).click();
      await closeDialogs();
      for (const [width, height] of [[980, 680], [1200, 800]]) {
        await b.setWindowRect(null, null, width, height);
        await waitFor('the window size', () => b.execute((w) => window.innerWidth <= w, width));
        if (!(await b.$(`[role="dialog"][aria-label="${text.shelf}"]`).isExisting())) {
          // The smallest window folds the chapter sidebar away: its header button brings it over the text.
          const library = await b.$(`button=${text.library}`);
          if (!(await library.isDisplayed())) await (await b.$(`button[title="${text.sidebar}"]`)).click();
          await library.waitForDisplayed({ timeout: 5000 });
          await library.click();
        }
        await (await b.$(`button=${text.import}`)).click();
        const dialog = `[role="dialog"][aria-label="${text.dialog}"]`;
        await (await b.$(dialog)).waitForExist({ timeout: 5000 });
        await (await b.$(`${dialog} [data-manuscript-input]`)).addValue(file);
        await waitFor('the preview', () => b.execute((selector) => document.querySelectorAll(`${selector} [data-import-chapter]`).length > 0, dialog));
        await screenshot(`import-preview-${language}-${theme === 'night' ? 'night' : 'light'}-${width}x${height}`);
        await closeDialogs();
      }
    }
  } finally {
    await closeDialogs();
    await (await b.$(`button[aria-label="${texts.zh.settings}"], button[aria-label="${texts.en.settings}"]`)).click();
    await (await b.$('button=中文')).click();
    await (await b.$('[data-theme-card="saffel"]')).click();
    await closeDialogs();
    await b.setWindowRect(null, null, 1200, 800);
  }
}, { timeoutMs: 180_000 });
