// A novel of 400 chapters in the real app: the directory builds only the rows near what is on
// screen, a writer scrolls to the last chapters, opens one and drags it to another place, and the
// Markdown mirror of every chapter is written after the desk has shown, a chapter typed into
// meanwhile with its new text.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { waitFor } from '../lib/waiting.mjs';
import { startApp } from '../lib/app.mjs';
import { dragAndHold, dragWithMouse } from '../lib/pointer.mjs';

const CHAPTERS = 400;
const TYPED = '灯下又添了一行';
const app = await startApp();
afterAll(() => app.close());
const database = () => path.join(app.dataDir, 'tamsel.db');

/** The open novel's chapters replaced by CHAPTERS numbered ones, the last one open. */
function seedLongNovel() {
  const sqlite = (sql) => execFileSync('sqlite3', [database()], { input: sql, encoding: 'utf8' });
  const novel = sqlite("SELECT id FROM novels ORDER BY created_at LIMIT 1;").trim();
  assert.ok(novel, 'the app made its first novel');
  const rows = Array.from({ length: CHAPTERS }, (_, k) => {
    const text = `第${k + 1}章的正文：夜色渐深，灯还亮着。`;
    return `('long-${k}', '${novel}', '第${k + 1}章', '<p>${text}</p>', ${k}, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')`;
  });
  sqlite(`BEGIN;
DELETE FROM chapters WHERE novel_id = '${novel}';
INSERT INTO chapters (id, novel_id, title, content, position, created_at, updated_at) VALUES ${rows.join(',\n')};
INSERT INTO settings (key, value) VALUES ('currentChapterId:${novel}', 'long-${CHAPTERS - 1}')
  ON CONFLICT(key) DO UPDATE SET value = excluded.value;
COMMIT;`);
  return sqlite(`SELECT folder_name FROM novels WHERE id = '${novel}';`).trim();
}

const storedTitles = () => execFileSync('sqlite3', [database()], { input: "SELECT title FROM chapters ORDER BY position;", encoding: 'utf8' }).trim().split('\n');
const storedContent = (id) => execFileSync('sqlite3', [database(), `SELECT content FROM chapters WHERE id = '${id}';`], { encoding: 'utf8' });
const builtRows = () => app.browser.execute(() => [...document.querySelectorAll('[data-chapter-row]')].map((row) => row.getAttribute('data-chapter-row')));
const editorText = () => app.browser.execute(() => document.querySelector('.ProseMirror[contenteditable="true"]')?.textContent ?? '');

test('a long directory builds the rows on screen; scrolling reaches the last chapters, which open and move', async () => {
  await waitFor('the first start', () => app.browser.execute(() => Boolean(document.querySelector('[data-chapter-row]'))), 30_000);
  await app.endSession();
  const folderName = seedLongNovel();
  await app.restart();

  await waitFor('the last chapter in the editor', async () => (await editorText()).includes('第400章的正文'), 30_000);
  // Written while the mirror is still catching up, which writes this chapter's file last.
  await (await app.browser.$('.ProseMirror[contenteditable="true"]')).click();
  await app.browser.keys(['Control', 'End']);
  await app.browser.keys(TYPED);
  const first = await builtRows();
  assert.ok(first.length < 100, `rows built at the start: ${first.length}`);
  assert.ok(first.includes('long-0') && first.includes(`long-${CHAPTERS - 1}`), 'the first rows and the open one are built');

  // Scroll the sidebar as a writer does; the rows near the end are built and can be opened.
  await app.browser.execute(() => {
    const sidebar = document.querySelector('[data-directory-sidebar]');
    sidebar.scrollTop = sidebar.scrollHeight;
  });
  await waitFor('the rows near the end', async () => (await builtRows()).includes('long-397'));
  await app.screenshot('long-novel-directory-end');
  const opener = await app.browser.$('[data-chapter-row="long-397"] button.text-left');
  await opener.click();
  await waitFor('chapter 398 in the editor', async () => (await editorText()).includes('第398章的正文'));

  // The mirror catches up after the desk has shown: one file per chapter.
  const chapterFolder = path.join(app.dataDir, '小说', folderName, '章节');
  const chapterFiles = () => (existsSync(chapterFolder) ? readdirSync(chapterFolder).filter((name) => name.endsWith('.md')) : []);
  await waitFor('every chapter file', () => chapterFiles().length === CHAPTERS, 30_000);
  const lastFile = path.join(chapterFolder, '400-第400章.md');
  await waitFor('the typed text in the last chapter file', () => readFileSync(lastFile, 'utf8').includes(TYPED));
  assert.match(storedContent(`long-${CHAPTERS - 1}`), new RegExp(TYPED));

  // Drag and drop works among the built rows: chapter 398 goes before chapter 396.
  await dragWithMouse(app.browser, await app.browser.$('[aria-label="拖动“第398章”"]'), await app.browser.$('[data-drop-index="395"]'));
  await waitFor('the new order in tamsel.db', () => storedTitles()[395] === '第398章');
  await app.screenshot('long-novel-after-drag');
  assert.deepEqual(storedTitles().slice(394, 399), ['第395章', '第398章', '第396章', '第397章', '第399章']);
  await waitFor('the renumbered chapter file', () => chapterFiles().includes('396-第398章.md'), 30_000);

  // The chapter manager builds its rows the same way: few at first, the last ones after scrolling.
  await (await app.browser.$(`button*=管理 · ${CHAPTERS}`)).click();
  const managerRows = () => app.browser.execute(() => [...document.querySelectorAll('[data-manager-row]')].map((row) => row.getAttribute('data-manager-row')));
  await waitFor('the chapter manager', async () => (await managerRows()).length > 0);
  assert.ok((await managerRows()).length < 100, 'the manager builds only the first rows');
  await app.browser.execute(() => {
    const list = document.querySelector('[data-manager-row]').closest('.overflow-y-auto');
    list.scrollTop = list.scrollHeight;
  });
  await waitFor('the last rows of the manager', async () => (await managerRows()).includes(`long-${CHAPTERS - 1}`));
  await app.browser.keys('Escape');
  await waitFor('the manager to close', async () => (await managerRows()).length === 0);

  // A chapter held near the bottom edge of the directory scrolls it down to the rows below the fold.
  const sidebarScroll = () => app.browser.execute(() => document.querySelector('[data-directory-sidebar]').scrollTop);
  await app.browser.execute(() => {
    document.querySelector('[data-directory-sidebar]').scrollTop = 0;
  });
  await waitFor('the top rows', async () => (await builtRows()).includes('long-1'));
  const box = await app.browser.execute(() => {
    const rect = document.querySelector('[data-directory-sidebar]').getBoundingClientRect();
    return { x: rect.left + rect.width / 2, bottom: rect.bottom };
  });
  const release = await dragAndHold(app.browser, await app.browser.$('[aria-label="拖动“第2章”"]'), box.x, box.bottom - 6, 1500);
  const scrolled = await sidebarScroll();
  await release();
  assert.ok(scrolled > 300, `the directory scrolled ${scrolled} px while the chapter was held at its edge`);
});
