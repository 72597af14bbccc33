// The settings dialog in the real app: every section on screen, goals saved to tamsel.db, and the
// library moved to another folder through the folder picker and back, every chapter and its
// Markdown file coming along.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, lstatSync, mkdirSync, readdirSync, readFileSync, readlinkSync } from 'node:fs';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { startApp } from '../lib/app.mjs';
import { EDITOR_SELECTOR, pagePicture, waitForDesk } from '../lib/desk.mjs';
import { storedRows } from '../lib/files.mjs';
import { pickFolder } from '../lib/nativeDialogs.mjs';
import { waitFor, waitForGone } from '../lib/waiting.mjs';

const CHAPTERS = 30;
const TYPED = '搬家之后写下的一句。';
const PICKER_TITLE = '选择塔姆塞本地数据保存文件夹';

const app = await startApp();
afterAll(() => app.close());
const defaultDatabase = path.join(app.dataDir, 'tamsel.db');
const movedTo = path.join(app.home, '云盘');
const movedDatabase = path.join(movedTo, '塔姆塞数据', 'tamsel.db');

const sqlite = (database, sql) => execFileSync('sqlite3', [database], { input: sql, encoding: 'utf8' });
const chapterRows = (database) => storedRows(database, 'SELECT id, title, content FROM chapters ORDER BY position');

/**
 * Every chapter file of the mirror beside `database`: {name: text}. A sync may be writing
 * meanwhile: its temporary file, and a file it replaces between the listing and the read, are
 * not chapter files.
 */
function mirrorFiles(database, folderName) {
  const folder = path.join(path.dirname(database), '小说', folderName, '章节');
  if (!existsSync(folder)) return {};
  const files = {};
  for (const name of readdirSync(folder)) {
    if (!name.endsWith('.md')) continue;
    try {
      files[name] = readFileSync(path.join(folder, name), 'utf8');
    } catch (error) {
      if (error?.code !== 'ENOENT') throw error;
    }
  }
  return files;
}

async function openSettings() {
  await (await app.browser.$('button[aria-label="设置"]')).click();
  await (await app.browser.$('[role="dialog"][aria-labelledby="settings-dialog-title"]')).waitForExist({ timeout: 5000 });
}

async function closeSettings() {
  await app.browser.keys('Escape');
  await waitForGone(app.browser, 'the dialog to close', '[role="dialog"]');
}

const settingsText = () => app.browser.execute(() => document.querySelector('[role="dialog"]')?.textContent ?? '');
const locationBadge = () => app.browser.execute(() => document.querySelector('[data-location-badge]')?.textContent ?? '');
const locationPath = () => app.browser.execute(() => document.querySelector('[data-location-path]')?.textContent ?? '');
async function waitForLocation(path, badge) {
  await waitFor('the database location', async () => (await locationPath()) === path && (await locationBadge()) === badge);
}

async function showSection(heading, picture) {
  await app.browser.execute((name) => document.querySelector(`[data-settings-sections] section[aria-label="${name}"]`)?.scrollIntoView({ block: 'start' }), heading);
  await pagePicture(app, picture);
}

/** Marks the page, so that its reload can be told from the page before it. */
const markPage = () => app.browser.execute(() => {
  window.tamselBeforeReload = true;
});
async function waitForReloadedDesk() {
  await waitFor('the page to reload', async () => {
    try {
      return await app.browser.execute(() => document.readyState === 'complete' && window.tamselBeforeReload === undefined);
    } catch {
      return false;
    }
  }, 30_000);
  await app.waitForPage();
  await waitForDesk(app, 30_000);
}

/** Agrees to the app's own confirmation; answers its text. */
async function acceptConfirmation() {
  const box = await app.browser.$('[data-app-dialog="confirm"]');
  await box.waitForExist({ timeout: 5000 });
  const text = await app.browser.execute(() => document.querySelector('[data-app-dialog] p')?.textContent ?? '');
  await (await box.$('button=确定')).click();
  return text;
}

let folderName;
let seeded;

test('every section of the settings dialog, in Chinese and English', async () => {
  await waitForDesk(app);
  await openSettings();
  const headings = await app.browser.execute(() => [...document.querySelectorAll('[data-settings-sections] h3')].map((h) => h.textContent));
  assert.deepEqual(headings, ['界面语言', '界面主题', '正文字体', '写作与排版', '写作目标', '存储与备份', 'AI 模型与 API']);
  await waitForLocation(defaultDatabase, '应用默认位置');
  for (const [heading, picture] of [['界面语言', 'settings-language-theme'], ['正文字体', 'settings-font'], ['写作与排版', 'settings-paragraph-goals'], ['存储与备份', 'settings-storage-export'], ['AI 模型与 API', 'settings-ai']]) {
    await showSection(heading, picture);
  }

  await (await app.browser.$('button=English')).click();
  await waitFor('the English dialog', async () => (await settingsText()).includes('Writing goals'));
  await (await app.browser.$('[data-theme-card="night"]')).click();
  assert.equal(await app.browser.execute(() => document.documentElement.dataset.theme), 'night');
  await showSection('Interface theme', 'settings-en-night-theme');
  await showSection('Storage and backup', 'settings-en-night-storage');
  await showSection('Interface theme', 'settings-en-night-theme');
  await (await app.browser.$('[data-theme-card="saffel"]')).click();
  await showSection('Language', 'settings-en-language');
  await (await app.browser.$('button=中文')).click();
  await closeSettings();
}, { timeoutMs: 90_000 });

test('a window taller than 5/3 of its width shows the dialog as a sheet along the bottom', async () => {
  await app.browser.setWindowRect(null, null, 980, 1700);
  await waitFor('the tall window', () => app.browser.execute(() => window.innerHeight >= (window.innerWidth * 5) / 3));
  await openSettings();
  assert.equal(await app.browser.execute(() => document.querySelector('[data-settings-layout]')?.dataset.settingsLayout), 'sheet');
  const corners = await app.browser.execute(() => {
    const style = getComputedStyle(document.querySelector('[role="dialog"]'));
    return [style.borderTopLeftRadius, style.borderBottomLeftRadius];
  });
  assert.deepEqual(corners, ['24px', '0px']);
  await pagePicture(app, 'settings-sheet');
  await closeSettings();
  await app.browser.setWindowRect(null, null, 1200, 800);
  await waitFor('the usual window', () => app.browser.execute(() => window.innerWidth >= 1100));
}, { timeoutMs: 60_000 });

test('the goals are saved to tamsel.db; a goal that is not a whole number is refused', async () => {
  await openSettings();
  const daily = await app.browser.$('#daily-word-goal');
  await daily.setValue('1500.5');
  await (await app.browser.$('button=保存写作目标')).click();
  await waitFor('the refusal', async () => (await settingsText()).includes('每日目标请输入 100～50,000 之间的整数。'));
  await daily.setValue('800');
  await (await app.browser.$('#monthly-word-goal')).setValue('20000');
  await (await app.browser.$('button=保存写作目标')).click();
  await waitFor('the saved goals', async () => (await settingsText()).includes('写作目标已保存'));
  const stored = Object.fromEntries(storedRows(defaultDatabase, "SELECT key, value FROM settings WHERE key IN ('dailyWordGoal', 'monthlyWordGoal')").map((row) => [row.key, row.value]));
  assert.deepEqual(stored, { dailyWordGoal: '800', monthlyWordGoal: '20000' });
  await closeSettings();
}, { timeoutMs: 60_000 });

test('a folder inside the novels folder is refused before anything moves', async () => {
  await openSettings();
  await waitForLocation(defaultDatabase, '应用默认位置');
  const inside = path.join(app.dataDir, '小说');
  mkdirSync(inside, { recursive: true });
  await (await app.browser.$('button=选择文件夹')).click();
  await pickFolder(PICKER_TITLE, inside);
  await waitFor('the refusal', async () => (await settingsText()).includes('不能把数据迁移到当前的“小说”文件夹里面'));
  assert.equal(await app.browser.$('button=迁移并使用').isExisting(), false);
  await closeSettings();
}, { timeoutMs: 60_000 });

test('moving the library to another folder and back keeps every chapter and its Markdown file', async () => {
  // A novel of CHAPTERS chapters, written while the app is closed; the mirror catches up at the start.
  const novel = sqlite(defaultDatabase, 'SELECT id FROM novels ORDER BY created_at LIMIT 1;').trim();
  folderName = sqlite(defaultDatabase, `SELECT folder_name FROM novels WHERE id = '${novel}';`).trim();
  await app.endSession();
  const values = Array.from({ length: CHAPTERS }, (_, k) =>
    `('move-${k}', '${novel}', '第${k + 1}章', '<p>第${k + 1}章：雪落无声，${'灯'.repeat(k)}。</p>', ${k}, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')`);
  sqlite(defaultDatabase, `BEGIN;
DELETE FROM chapters WHERE novel_id = '${novel}';
INSERT INTO chapters (id, novel_id, title, content, position, created_at, updated_at) VALUES ${values.join(',\n')};
INSERT INTO settings (key, value) VALUES ('currentChapterId:${novel}', 'move-0') ON CONFLICT(key) DO UPDATE SET value = excluded.value;
COMMIT;`);
  await app.openSession();
  await waitForDesk(app, 30_000);
  await waitFor('every chapter file', () => Object.keys(mirrorFiles(defaultDatabase, folderName)).length === CHAPTERS, 30_000);
  seeded = { chapters: chapterRows(defaultDatabase), files: mirrorFiles(defaultDatabase, folderName) };

  // Out to the picked folder.
  mkdirSync(movedTo, { recursive: true });
  await openSettings();
  await waitForLocation(defaultDatabase, '应用默认位置');
  await (await app.browser.$('button=选择文件夹')).click();
  await pickFolder(PICKER_TITLE, movedTo);
  await waitFor('the new place', async () => (await settingsText()).includes(`${movedTo}/塔姆塞数据/tamsel.db`));
  await showSection('存储与备份', 'settings-storage-new-location');
  await markPage();
  await (await app.browser.$('button=迁移并使用')).click();
  assert.match(await acceptConfirmation(), /确定把本地数据库迁移到这里吗？/);
  await waitForReloadedDesk();
  assert.ok(lstatSync(defaultDatabase).isSymbolicLink());
  assert.equal(readlinkSync(defaultDatabase), movedDatabase);
  assert.deepEqual(chapterRows(movedDatabase), seeded.chapters);
  assert.deepEqual(mirrorFiles(movedDatabase, folderName), seeded.files);

  // Written after the move: it goes to the moved database and its mirror.
  const editor = await app.browser.$(EDITOR_SELECTOR);
  await editor.click();
  await app.browser.keys(['Control', 'End']);
  await app.browser.keys(TYPED);
  await waitFor('the typed text in the moved database', () => chapterRows(movedDatabase)[0].content.includes(TYPED));
  await waitFor('the typed text in the moved mirror', () => (mirrorFiles(movedDatabase, folderName)['001-第1章.md'] ?? '').includes(TYPED));
  await openSettings();
  await waitForLocation(movedDatabase, '自定义位置');
  await showSection('存储与备份', 'settings-storage-custom');

  // And back.
  await markPage();
  await (await app.browser.$('button=恢复默认位置')).click();
  assert.match(await acceptConfirmation(), /确定恢复应用默认保存位置吗？/);
  await waitForReloadedDesk();
  assert.ok(!lstatSync(defaultDatabase).isSymbolicLink());
  const back = chapterRows(defaultDatabase);
  assert.equal(back.length, CHAPTERS);
  assert.ok(back[0].content.includes(TYPED));
  assert.deepEqual(back.slice(1), seeded.chapters.slice(1));
  const files = mirrorFiles(defaultDatabase, folderName);
  assert.deepEqual(Object.keys(files).sort(), Object.keys(seeded.files).sort());
  assert.ok(files['001-第1章.md'].includes(TYPED));
  for (const name of Object.keys(seeded.files).filter((file) => file !== '001-第1章.md')) assert.equal(files[name], seeded.files[name], name);
  // What stood at the default place before the first move is kept aside.
  assert.ok(readdirSync(app.dataDir).some((name) => /^tamsel\.backup-\d+\.db$/.test(name)));
  assert.ok(readdirSync(app.dataDir).some((name) => /^小说\.backup-\d+$/.test(name)));
  assert.equal(await (await app.browser.$(EDITOR_SELECTOR)).getText().then((text) => text.includes(TYPED)), true);
}, { timeoutMs: 180_000 });
