// Exports from the settings dialog of the real app: the open novel as TXT, Markdown, Word and a
// JSON backup, and the backup of every work, each saved through the host's save dialog. The novel
// is the one the export golden files were made from, so the files on disk must equal them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { findWindows, repoRoot, startApp } from '../lib/app.mjs';
import { EDITOR_SELECTOR, pagePicture, waitForDesk } from '../lib/desk.mjs';
import { storedRows } from '../lib/files.mjs';
import { answerSaveDialog, keyboard, screenshotDisplay, waitForWindow } from '../lib/nativeDialogs.mjs';
import { sleep, waitFor, waitForGone } from '../lib/waiting.mjs';

const SAVE_TITLE = '保存塔姆塞导出文件';
const TYPED = '刚写下的一句。';
const fixtureFolder = path.join(repoRoot, 'frontend', 'export', 'testing');
const fixture = JSON.parse(readFileSync(path.join(fixtureFolder, 'fixtureNovel.json'), 'utf8'));
const golden = (name) => readFileSync(path.join(fixtureFolder, 'golden', name));

const app = await startApp();
afterAll(() => app.close());
const database = path.join(app.dataDir, 'tamsel.db');
const exportsDir = path.join(app.home, 'exports');
mkdirSync(exportsDir, { recursive: true });

const TIME = '2026-01-01T00:00:00.000Z';
const CARDS = [
  { id: 'inspiration-1', title: '雨夜车站', content: '钟停在十一点，没有人来接她。' },
  { id: 'inspiration-2', title: '旧信', content: '信封上的邮戳是十年前的。' },
];
const sqlText = (value) => (value === null ? 'NULL' : `'${String(value).replaceAll("'", "''")}'`);
const rows = (sql) => storedRows(database, sql);

/** The fixture novel in place of the library the app made, written while the app is closed. */
function seedFixture() {
  const { novel, volumes, chapters, currentChapterId } = fixture;
  const lines = ['BEGIN;', 'DELETE FROM chapters;', 'DELETE FROM volumes;', 'DELETE FROM novels;'];
  lines.push(`INSERT INTO novels (id, name, folder_name, created_at, updated_at, project_type) VALUES (${sqlText(novel.id)}, ${sqlText(novel.name)}, ${sqlText(novel.folderName)}, '${TIME}', '${TIME}', 'novel');`);
  for (const volume of volumes) {
    lines.push(`INSERT INTO volumes (id, novel_id, title, position, created_at, updated_at) VALUES (${sqlText(volume.id)}, ${sqlText(novel.id)}, ${sqlText(volume.title)}, ${volume.position}, '${TIME}', '${TIME}');`);
  }
  for (const chapter of chapters) {
    lines.push(`INSERT INTO chapters (id, novel_id, title, content, summary, position, created_at, updated_at, volume_id) VALUES (${sqlText(chapter.id)}, ${sqlText(novel.id)}, ${sqlText(chapter.title)}, ${sqlText(chapter.content)}, '', ${chapter.position}, '${TIME}', '${TIME}', ${sqlText(chapter.volumeId)});`);
  }
  lines.push('DELETE FROM inspiration_cards;');
  for (const card of CARDS) {
    lines.push(`INSERT INTO inspiration_cards (id, title, content, created_at, updated_at) VALUES (${sqlText(card.id)}, ${sqlText(card.title)}, ${sqlText(card.content)}, '${TIME}', '${TIME}');`);
  }
  lines.push(`INSERT OR REPLACE INTO settings (key, value) VALUES ('currentNovelId', ${sqlText(novel.id)});`);
  lines.push(`INSERT OR REPLACE INTO settings (key, value) VALUES (${sqlText(`currentChapterId:${novel.id}`)}, ${sqlText(currentChapterId)});`);
  lines.push('COMMIT;');
  execFileSync('sqlite3', [database], { input: lines.join('\n') });
}

async function openExportBlock() {
  if (!(await app.browser.$('[role="dialog"][aria-labelledby="settings-dialog-title"]').isExisting())) {
    await (await app.browser.$('button[aria-label="设置"]')).click();
    await (await app.browser.$('[role="dialog"][aria-labelledby="settings-dialog-title"]')).waitForExist({ timeout: 5000 });
  }
  await app.browser.execute(() => document.querySelector('[data-export-block]')?.scrollIntoView({ block: 'center' }));
}

/** The block's green or red line, once one shows and no export runs. */
async function exportMessage() {
  return waitFor('the export to answer', () => app.browser.execute(() => {
    const block = document.querySelector('[data-export-block]');
    if (!block || block.querySelector('[data-export]:disabled')) return null;
    const line = block.querySelector('[data-message]');
    return line ? { kind: line.dataset.message, text: line.textContent } : null;
  }), 60_000);
}

// Pressed from the page: the driver's own click waits for the page to settle, which the native
// dialog that the press opens can keep it from doing.
const pressExport = (kind) => app.browser.execute((selector) => document.querySelector(selector).click(), `[data-export-block] [data-export="${kind}"]`);

/**
 * Presses the export button, answers the save dialog with `target`, and answers the block's line.
 * @param {string} kind
 * @param {string} target
 * @param {{ picture?: string }} [options] `picture` names a screenshot of the save dialog
 */
async function exportTo(kind, target, { picture } = {}) {
  await openExportBlock();
  await pressExport(kind);
  if (picture) {
    await waitForWindow(SAVE_TITLE, 30_000);
    screenshotDisplay(picture);
  }
  await answerSaveDialog(SAVE_TITLE, target, 30_000);
  return exportMessage();
}

const SAVED = { kind: 'success', text: '文件已保存到你选择的位置。' };

test('TXT and Markdown of the open novel are written as the golden files', async () => {
  await waitForDesk(app);
  await app.endSession();
  seedFixture();
  await app.openSession();
  await waitForDesk(app, 30_000);
  await openExportBlock();
  await pagePicture(app, 'exports-block');

  const text = path.join(exportsDir, 'novel.txt');
  assert.deepEqual(await exportTo('text', text, { picture: 'exports-save-dialog' }), SAVED);
  await pagePicture(app, 'exports-saved');
  assert.ok(readFileSync(text).equals(golden('fixture-novel.txt')), 'the TXT equals the golden file');

  const markdown = path.join(exportsDir, 'novel.md');
  assert.deepEqual(await exportTo('markdown', markdown), SAVED);
  assert.ok(readFileSync(markdown).equals(golden('fixture-novel.md')), 'the Markdown equals the golden file');
}, { timeoutMs: 120_000 });

test('the Word file reads back with the novel in order', async () => {
  const word = path.join(exportsDir, 'novel.docx');
  assert.deepEqual(await exportTo('word', word), SAVED);
  const plain = execFileSync('pandoc', ['-f', 'docx', '-t', 'plain', word], { encoding: 'utf8' });
  const order = ['序章', '楔子。', '第一卷 初雪', '第一章 雪_夜', '第二章', '引文一', '第二卷 *风* 起', '第三章', '第四章'];
  const positions = order.map((line) => plain.indexOf(line));
  assert.ok(positions.every((at, index) => at >= 0 && (index === 0 || at > positions[index - 1])), `text order in:\n${plain}`);
}, { timeoutMs: 90_000 });

test('the backups hold what tamsel.db holds', async () => {
  const backup = path.join(exportsDir, 'novel-backup.json');
  assert.deepEqual(await exportTo('backup', backup), SAVED);
  const novel = JSON.parse(readFileSync(backup, 'utf8'));
  assert.equal(novel.format, 'tamsel-novel-backup');
  const stored = rows('SELECT id, title, content FROM chapters ORDER BY position');
  assert.deepEqual(novel.chapters.map(({ id, title, content }) => ({ id, title, content })), stored);
  assert.deepEqual(novel.volumes.map((volume) => volume.title), fixture.volumes.map((volume) => volume.title));

  const all = path.join(exportsDir, 'all-works.json');
  assert.deepEqual(await exportTo('all', all), { kind: 'success', text: '全部作品备份已保存到你选择的位置；请妥善保管后再进行账号注销。' });
  const works = JSON.parse(readFileSync(all, 'utf8'));
  assert.equal(works.format, 'tamsel-workspace-backup');
  assert.equal(works.currentNovelId, fixture.novel.id);
  assert.deepEqual(works.novels.map((entry) => entry.chapters.length), [fixture.chapters.length]);
  // The inspiration cards come after the format's last key, each with the fields of its record.
  assert.equal(Object.keys(works).at(-1), 'inspirationCards');
  const cards = works.inspirationCards.map(({ id, title, content, createdAt, updatedAt }) => ({ id, title, content, createdAt, updatedAt }));
  cards.sort((a, b) => a.id.localeCompare(b.id));
  assert.deepEqual(cards, CARDS.map((card) => ({ ...card, createdAt: TIME, updatedAt: TIME })));
}, { timeoutMs: 90_000 });

test('a cancelled save writes nothing; a failed write shows on the red line', async () => {
  await openExportBlock();
  await pressExport('text');
  const dialog = await waitForWindow(SAVE_TITLE, 30_000);
  // A key pressed before the chooser has drawn itself can be lost: it is pressed again after
  // half a second (time, not a state: the chooser's drawing is not reported).
  await waitFor('the save dialog to close', async () => {
    keyboard(dialog.id, 'Escape');
    await sleep(500);
    return findWindows(SAVE_TITLE).length === 0;
  });
  assert.deepEqual(await exportMessage(), { kind: 'success', text: '已取消保存，没有写入文件。' });

  // A folder where no file can be made, for root too: the dialog takes it, the write fails.
  const nowhere = '/proc/tamsel-novel.txt';
  const failed = await exportTo('text', nowhere);
  assert.equal(failed.kind, 'error');
  assert.match(failed.text, /^无法写入文件/);
  assert.equal(existsSync(nowhere), false);
  await pagePicture(app, 'exports-failed');
}, { timeoutMs: 90_000 });

test('words typed just before the export are in the file', async () => {
  await app.browser.keys('Escape');
  await waitForGone(app.browser, 'the dialog to close', '[role="dialog"]');
  const editor = await app.browser.$(EDITOR_SELECTOR);
  await editor.click();
  await app.browser.keys(['Control', 'End']);
  await app.browser.keys(TYPED);
  const text = path.join(exportsDir, 'typed.txt');
  assert.deepEqual(await exportTo('text', text), SAVED);
  assert.match(readFileSync(text, 'utf8'), new RegExp(`楔子。${TYPED}`));
}, { timeoutMs: 90_000 });
