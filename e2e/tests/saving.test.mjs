// Saving under stress in the real app: a kill -9 in the middle of a long burst of typing loses at
// most its last 10 s, and one in the middle of an import's save leaves no part of the work; a second
// start never opens a second window on the library; a Markdown copy that cannot be written is told
// once, while the saves themselves go on.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, realpathSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { appBinary, findWindows, focusedWindow, outDir, repoRoot, startApp } from '../lib/app.mjs';
import { sleep, waitFor } from '../lib/waiting.mjs';

const app = await startApp();
const tools = mkdtempSync(path.join(os.tmpdir(), 'tamsel-saving-'));
afterAll(async () => {
  await app.close();
  rmSync(tools, { recursive: true, force: true });
});
const closer = path.join(tools, 'wm_delete_window');
execFileSync('cc', ['-o', closer, path.join(repoRoot, 'e2e', 'tools', 'wm_delete_window.c'), '-lX11']);

const database = () => path.join(app.dataDir, 'tamsel.db');
const sqlite = (sql) => execFileSync('sqlite3', [database(), sql], { encoding: 'utf8' }).trim();
const saveStatus = () =>
  app.browser.execute(() => document.querySelector('.writing-editor-toolbar-actions [role="status"]')?.textContent ?? '');
const notice = () => app.browser.execute(() => document.querySelector('.desk-notice')?.textContent ?? null);

/** A new window on the same library, after the old process was killed. */
async function reopen() {
  try { await app.browser.deleteSession(); } catch { /* gone with the process */ }
  app.browser = null;
  await app.openSession();
}

const marker = (n) => `〔${String.fromCodePoint(0x4e00 + n * 7)}〕`;

async function openEditorAtEnd() {
  await waitFor('the writing desk', () =>
    app.browser.execute(() => Boolean(document.querySelector('.ProseMirror.tamsel-editor[contenteditable="true"]'))), 30_000);
  await (await app.browser.$('.ProseMirror.tamsel-editor')).click();
  await app.browser.keys(['Control', 'End']);
}

const importDialog = '[role="dialog"][aria-label="导入已有小说"]';
const shelfNames = () =>
  app.browser.execute(() => [...document.querySelectorAll('select[aria-label="当前小说"] option')].map((option) => option.textContent));

/** A manuscript "长夜" of 1,000 chapters, about 6,000 characters each (18 MB of UTF-8). */
function longManuscript() {
  const paragraph = '夜色沉沉，城门外的驿道上只剩一盏孤灯。她把信折好，塞进袖中，转身走进雨里。'.repeat(15);
  const lines = ['长夜', ''];
  for (let n = 1; n <= 1000; n += 1) lines.push(`第${n}章 雨夜`, ...Array.from({ length: 10 }, () => paragraph));
  const file = path.join(app.home, '长夜.txt');
  writeFileSync(file, lines.join('\n'));
  return file;
}

// Each case works until the moment of its kill -9 and answers what it saw; `afterRestart` checks
// what the database, the mirror and the restarted window hold.
const crashes = {
  'after 13 s of steady typing loses at most the last 10 s': {
    async untilKill() {
      await openEditorAtEnd();
      // A marker every 400 ms or so, never the 2 s pause the autosave waits for. Each marker is one
      // distinct character in brackets: the driver may drop a key typed twice in a row ("11").
      const typedAt = [];
      const started = Date.now();
      for (let n = 0; Date.now() - started < 13_000; n += 1) {
        await app.browser.keys(marker(n));
        typedAt.push(Date.now());
        await sleep(400);  // time is the subject: a writer's steady pace
      }
      return { typedAt, killedAt: Date.now() };
    },
    async afterRestart({ typedAt, killedAt }, stored) {
      const kept = typedAt.map((_, n) => stored.includes(marker(n)));
      const lost = typedAt.filter((_, n) => !kept[n]);
      assert.ok(kept.some(Boolean), `nothing of ${typedAt.length} markers was saved during the burst`);
      assert.ok(
        lost.every((time) => killedAt - time <= 10_000),
        `markers typed more than 10 s before the kill were lost: ${lost.map((time) => killedAt - time).join(', ')} ms before it`,
      );
      // What was saved is a beginning of what was typed: no gap in the middle.
      assert.deepEqual(kept, [...kept].sort((a, b) => Number(b) - Number(a)), stored);
    },
  },
  'while a 1,000-chapter import is being saved leaves no part of the work': {
    async untilKill() {
      await openEditorAtEnd();
      const file = longManuscript();
      if (!(await app.browser.$('[role="dialog"][aria-label="我的书架"]').isExisting())) await (await app.browser.$('button=打开书架')).click();
      await (await app.browser.$('button=导入小说')).click();
      await (await app.browser.$(`${importDialog} [data-manuscript-input]`)).addValue(file);
      await waitFor('the preview', () => app.browser.execute((selector) => document.querySelectorAll(`${selector} [data-import-chapter]`).length > 0, importDialog), 60_000);
      await (await (await app.browser.$(importDialog)).$('button=确认导入')).click();
      // The kill comes as soon as the dialog tells of the first chapters stored, while the rest go.
      const seen = await app.browser.executeAsync((selector, done) => {
        const stored = () => Number(document.querySelector(`${selector} [data-import-progress] [role="progressbar"]`)?.getAttribute('aria-valuenow') ?? 0);
        const observer = new MutationObserver(() => check());
        function check() {
          if (stored() === 0) return false;
          observer.disconnect();
          done({ stored: stored(), text: document.querySelector(`${selector} [data-import-progress]`).textContent });
          return true;
        }
        if (!check()) observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
      }, importDialog);
      assert.match(seen.text, /^正在保存章节 \d+\/1000…$/);
      return seen;
    },
    async afterRestart(seen) {
      assert.ok(seen.stored < 1000, `the kill came only after all ${seen.stored} chapters were stored`);
      assert.equal(sqlite("SELECT count(*) FROM novels WHERE name = '长夜';"), '0');
      assert.equal(sqlite("SELECT count(*) FROM chapters WHERE content LIKE '%夜色沉沉，城门外%';"), '0');
      assert.equal(existsSync(path.join(app.dataDir, '小说', '长夜')), false, 'the work has a Markdown folder');
      await waitFor('the writing desk', () => app.browser.execute(() => Boolean(document.querySelector('select[aria-label="当前小说"]'))), 30_000);
      assert.ok(!(await shelfNames()).includes('长夜'), `the shelf holds ${(await shelfNames()).join(', ')}`);
    },
  },
};

for (const [name, crash] of Object.entries(crashes)) {
  test(`a kill -9 ${name}`, async () => {
    const seen = await crash.untilKill();
    await app.kill();
    const stored = sqlite('SELECT group_concat(content) FROM chapters;');
    await reopen();
    await crash.afterRestart(seen, stored);
  }, { timeoutMs: 180_000 });
}

// Another library renamed over tamsel.db while the app runs, as a sync tool or a restore from a
// backup does, then a kill -9. The old library's log is left beside the path; the next start must
// open the other library whole, never with that log replayed onto it. The other library is a copy
// of this one, with a mark of its own.
function renameAnotherLibraryOverIt(mark) {
  const incoming = path.join(app.dataDir, 'incoming.db');
  execFileSync('sqlite3', [database(), `.backup '${incoming}'`]);
  execFileSync('sqlite3', [incoming, `INSERT OR REPLACE INTO settings (key, value) VALUES ('whose', '${mark}');`]);
  renameSync(incoming, database());
}

const replacedDialog = () =>
  app.browser.execute(() => {
    const dialog = document.querySelector('[data-replaced-library]');
    if (!dialog) return null;
    return { path: dialog.querySelector('[data-replaced-path]')?.textContent, kept: dialog.querySelector('[data-kept-copy]')?.textContent ?? null };
  });

const replacements = {
  'with no write after it': async () => {},
  'after a save that was refused and told in a dialog': async ({ before }) => {
    await app.browser.keys('替换之后写的一句。');
    const dialog = await waitFor('the dialog', replacedDialog, 20_000);
    assert.equal(dialog.path, realpathSync(database()));
    assert.ok(dialog.kept, 'the library the window had is kept');
    assert.match(execFileSync('sqlite3', [dialog.kept, 'SELECT group_concat(content) FROM chapters;'], { encoding: 'utf8' }), new RegExp(before));
    await app.screenshot('library-replaced-dialog');
  },
};

for (const [n, [name, afterRename]] of Object.entries(replacements).entries()) {
  test(`another library renamed over tamsel.db ${name}, then a kill -9: the next start opens it whole`, async () => {
    await openEditorAtEnd();
    const before = `替换之前写的一句${marker(n)}。`;
    await app.browser.keys(before);
    await waitFor('the save', () => storedText().includes(before), 15_000);
    const mark = `another library ${n}`;
    renameAnotherLibraryOverIt(mark);
    await afterRename({ before });
    await app.kill();
    await reopen();
    await waitFor('the writing desk', () => app.browser.execute(() => Boolean(document.querySelector('select[aria-label="当前小说"]'))), 30_000);
    assert.equal(sqlite('PRAGMA integrity_check;'), 'ok');
    assert.equal(sqlite("SELECT value FROM settings WHERE key = 'whose';"), mark);
  }, { timeoutMs: 120_000 });
}

test('reopening after tamsel.db was replaced opens the library now at the path, and the next save goes there', async () => {
  await openEditorAtEnd();
  const mark = 'another library to reopen';
  renameAnotherLibraryOverIt(mark);
  await app.browser.keys('替换之后写的一句，塔姆塞会提示。');
  await waitFor('the dialog', replacedDialog, 20_000);
  await app.browser.execute(() => { window.e2eBeforeReopen = true; });
  await (await app.browser.$('button=重新打开作品库')).click();
  await waitFor('the page loaded again', () => app.browser.execute(() => !window.e2eBeforeReopen).catch(() => false), 20_000);
  await app.waitForPage();
  await openEditorAtEnd();
  const after = '重新打开以后写的一句。';
  await app.browser.keys(after);
  await waitFor('the save into the library now at the path', () => storedText().includes(after), 15_000);
  assert.equal(sqlite("SELECT value FROM settings WHERE key = 'whose';"), mark);
  assert.equal(sqlite('PRAGMA integrity_check;'), 'ok');
  assert.equal(await replacedDialog(), null);
}, { timeoutMs: 90_000 });

test('a page statement running long does not hold the autosave: typed text is in tamsel.db within 5 s', async () => {
  await openEditorAtEnd();
  // A runaway query through the page's bridge, as any script on the page could send it: the host
  // stops it only at its 30 s limit.
  await app.browser.execute(() => {
    window.e2eRunaway = 'running';
    const settled = () => { window.e2eRunaway = 'answered'; };
    window.webkit.messageHandlers.tamsel.postMessage({
      op: 'plugin:sql|select',
      args: { db: 'sqlite:tamsel.db', query: 'WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n' },
    }).then(settled, settled);
  });
  const sentence = '长查询还在跑的时候写下的一句。';
  await app.browser.keys(sentence);
  const typedAt = Date.now();
  await waitFor('the sentence in tamsel.db', () => sqlite('SELECT group_concat(content) FROM chapters;').includes(sentence), 5_000);
  console.log(`# in tamsel.db ${Date.now() - typedAt} ms after the last key`);
  assert.equal(await app.browser.execute(() => window.e2eRunaway), 'running', 'the long statement had already ended');
  await waitFor('the save status', async () => /已保存/.test(await saveStatus()));
}, { timeoutMs: 60_000 });

/** Starts the app once more on the same home, beside the running one: its exit code and what it wrote. */
function startAgain(command = appBinary, args = []) {
  const child = spawn(command, args, { env: app.env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.once('exit', (code) => resolve(code)));
  return { exited, stderr: () => stderr };
}

const storedText = () => sqlite('SELECT group_concat(content) FROM chapters;');

// One library, one writer: a second start in this desktop session presents the running window,
// and one that reaches the library through another session bus is refused by the library's lock.
const secondStarts = [
  {
    name: 'in the same desktop session: the running window is presented and the start ends with 0',
    start: () => startAgain(),
    exitCode: 0,
  },
  {
    name: 'from another session bus: the library is in use, told in a dialog, exit 101',
    start: () => startAgain('dbus-run-session', ['--', appBinary]),
    exitCode: 101,
    dialog: 'second-start-library-in-use',
  },
];

for (const [n, second] of secondStarts.entries()) {
  test(`a second start ${second.name}; one window stays and keeps saving`, async () => {
    await openEditorAtEnd();
    const typed = `第一个窗口里写的第${n + 1}句。`;
    await app.browser.keys(typed);
    await waitFor('the save', () => storedText().includes(typed), 15_000);
    const [main] = findWindows('塔姆塞');
    // Another window has the focus, so that presenting the app's window shows.
    const other = spawn('xmessage', ['-title', 'other-window', '另一个窗口']);
    try {
      const otherWindow = await waitFor('the other window', () => findWindows('other-window')[0], 10_000);
      execFileSync('xdotool', ['windowfocus', '--sync', otherWindow.id]);
      assert.notEqual(focusedWindow(), Number(main.id));

      const started = second.start();
      if (second.dialog) {
        const dialog = await waitFor('the refusal dialog', () => findWindows('塔姆塞').find((win) => win.id !== main.id), 20_000);
        execFileSync('import', ['-window', dialog.id, path.join(outDir, `${second.dialog}.png`)]);
        assert.match(started.stderr(), new RegExp(`另一个塔姆塞正在使用这个数据文件夹：${app.dataDir}`));
        execFileSync(closer, [dialog.id]);
      }
      assert.equal(await started.exited, second.exitCode, started.stderr());
      if (second.exitCode === 0) {
        await waitFor('the running window to be presented', () => focusedWindow() === Number(main.id), 10_000);
      }
    } finally {
      other.kill();
    }
    assert.deepEqual(findWindows('塔姆塞').map((win) => win.id), [main.id], 'one window, the first one');

    // The first window's text is in tamsel.db, and it goes on saving.
    assert.ok(storedText().includes(typed));
    const more = `第${n + 1}次启动之后又写的一句。`;
    await app.browser.keys(more);
    await waitFor('the next save', () => storedText().includes(more), 15_000);
  }, { timeoutMs: 90_000 });
}

test('a Markdown copy that cannot be written is told once; the save itself says 已保存', async () => {
  await openEditorAtEnd();
  const folder = sqlite('SELECT folder_name FROM novels ORDER BY created_at LIMIT 1;');
  const chapters = path.join(app.dataDir, '小说', folder, '章节');
  // The chapter folder becomes a file: no chapter file can be written in it.
  rmSync(chapters, { recursive: true, force: true });
  writeFileSync(chapters, 'not a folder');

  await app.browser.keys('镜像写不进去的时候。');
  await waitFor('the notice', async () => (await notice())?.includes('Markdown') ?? false, 15_000);
  assert.match(await notice(), /^章节的 Markdown 文件没能写入（.+）。作品已保存在 tamsel\.db 中；Markdown 文件要等问题解决后才会更新。$/);
  await waitFor('the save status', async () => /已保存/.test(await saveStatus()));
  assert.match(sqlite('SELECT group_concat(content) FROM chapters;'), /镜像写不进去的时候。/);
  await app.screenshot('mirror-failure-notice');

  // The notice goes after its 9 s and does not come back for the next failing copy.
  await waitFor('the notice to go', async () => (await notice()) === null, 15_000);
  await app.browser.keys('又写了一句。');
  await waitFor('the next save', () => sqlite('SELECT group_concat(content) FROM chapters;').includes('又写了一句。'), 15_000);
  // Time, not a state: the notice must not come back within a while of that save.
  await sleep(1500);
  assert.equal(await notice(), null);
  assert.match(await saveStatus(), /已保存/);
}, { timeoutMs: 90_000 });
