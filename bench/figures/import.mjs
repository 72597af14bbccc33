// Importing a 20 MiB GB18030 manuscript from the bookshelf: the file handed to the import dialog
// until its preview is painted (and, for a file over the chapter limit, until its refusal is), then
// the confirmation until the new work is saved and open. iconv decoding the same file and the
// sqlite3 CLI writing the same chapters stand beside them.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import path from 'node:path';
import { sleep } from '../../e2e/lib/waiting.mjs';
import { openDesk } from '../lib/desk.mjs';
import { median } from '../lib/figures.mjs';
import { IMPORT_FILES } from '../lib/generate.mjs';
import { measure, repeat, withApp } from './desk.mjs';

const PARSES = 3;
const REFERENCE_RUNS = 3;
const DIALOG = '[role="dialog"][aria-label="导入已有小说"]';

async function openImportDialog(app) {
  const b = app.browser;
  if (!(await b.$('[role="dialog"][aria-label="我的书架"]').isExisting())) await (await b.$('button=打开书架')).click();
  await (await b.$('button=导入小说')).click();
  await (await b.$(DIALOG)).waitForExist({ timeout: 10_000 });
}

/**
 * Hands `file` to the dialog and answers the ms from the input's change event to the paint after
 * the dialog showed its outcome: the preview's chapter rows, or its message.
 */
async function timeParse(app, file, expected) {
  const b = app.browser;
  await b.execute((selector) => {
    const dialog = document.querySelector(selector);
    const input = dialog.querySelector('[data-manuscript-input]');
    const state = { chosenAt: null, parsing: false, doneAt: null, outcome: null };
    window.tamselBenchImport = state;
    input.addEventListener('change', () => { state.chosenAt = performance.now(); }, { capture: true, once: true });
    const observer = new MutationObserver(() => {
      if (state.chosenAt === null) return;
      const rows = dialog.querySelector('[data-import-chapter]');
      const message = dialog.querySelector('[role="alert"]');
      // The rows and the message of an earlier outcome go while the file is read.
      if (!rows && !message) state.parsing = true;
      if (!state.parsing || (!rows && !message)) return;
      observer.disconnect();
      requestAnimationFrame(() => requestAnimationFrame(() => {
        state.doneAt = performance.now();
        state.outcome = rows ? 'preview' : 'refused';
      }));
    });
    observer.observe(dialog, { childList: true, subtree: true });
  }, DIALOG);
  await (await b.$(`${DIALOG} [data-manuscript-input]`)).addValue(file);
  const deadline = Date.now() + 120_000;
  for (;;) {
    const state = await b.execute(() => window.tamselBenchImport);
    if (state.outcome) {
      if (state.outcome !== expected) throw new Error(`the import dialog showed a ${state.outcome}, not a ${expected}`);
      return state.doneAt - state.chosenAt;
    }
    if (Date.now() > deadline) throw new Error(`no ${expected} within 120 s`);
    await sleep(100);
  }
}

/** Presses the confirmation; answers the ms from its click to the paint after the new work is open. */
async function timeSave(app) {
  const b = app.browser;
  await b.execute((selector) => {
    const state = { clickedAt: null, doneAt: null };
    window.tamselBenchSave = state;
    const confirm = [...document.querySelectorAll(`${selector} button`)].find((button) => button.textContent === '确认导入');
    confirm.addEventListener('click', () => { state.clickedAt = performance.now(); }, { capture: true, once: true });
    const observer = new MutationObserver(() => {
      if (state.clickedAt === null || document.querySelector('[role="dialog"]')) return;
      observer.disconnect();
      requestAnimationFrame(() => requestAnimationFrame(() => { state.doneAt = performance.now(); }));
    });
    observer.observe(document.body, { childList: true, subtree: true });
  }, DIALOG);
  await (await (await b.$(DIALOG)).$('button=确认导入')).click();
  const deadline = Date.now() + 300_000;
  for (;;) {
    const state = await b.execute(() => window.tamselBenchSave);
    if (state.doneAt !== null) return state.doneAt - state.clickedAt;
    const message = await b.execute((selector) => document.querySelector(`${selector} [role="alert"]`)?.textContent ?? null, DIALOG);
    if (message) throw new Error(`the import failed: ${message}`);
    if (Date.now() > deadline) throw new Error('the import did not finish within 300 s');
    await sleep(200);
  }
}

function wallMs(command, args) {
  const started = process.hrtime.bigint();
  const result = spawnSync(command, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  if (result.status !== 0) throw new Error(`${command} failed: ${String(result.stderr).trim()}`);
  return Number(process.hrtime.bigint() - started) / 1e6;
}

/** The sqlite3 CLI writing the imported chapters into a fresh database, in one transaction. */
function sqliteWriteMs(ctx, home, scratch, novelName) {
  const source = ctx.databaseOf(home).replaceAll("'", "''");
  const runs = [];
  for (let run = 0; run < REFERENCE_RUNS; run += 1) {
    const target = path.join(scratch, `chapters-${run}.db`);
    runs.push(wallMs('sqlite3', [target, `ATTACH '${source}' AS app; CREATE TABLE chapters AS SELECT * FROM app.chapters WHERE 0;
      BEGIN; INSERT INTO chapters SELECT c.* FROM app.chapters c JOIN app.novels n ON n.id = c.novel_id WHERE n.name = '${novelName.replaceAll("'", "''")}'; COMMIT;`]));
  }
  return median(runs);
}

export async function importFigures(ctx, figures, deadline = Infinity) {
  const accepted = path.join(ctx.library, IMPORT_FILES.accepted.name);
  const overLimit = path.join(ctx.library, IMPORT_FILES.overLimit.name);
  const home = ctx.seedHome('long');
  const long = ctx.manifest('long');
  await withApp(ctx, home, async (app, options) => {
    const missing = await openDesk(app, long.chapters.find((chapter) => chapter.id === long.openChapterId), options);
    if (missing) {
      for (const name of ['import_20mib_gb18030_to_preview', 'import_20mib_over_limit_refused', 'import_20mib_to_saved']) figures.missing(name, missing);
      return;
    }
    await openImportDialog(app);
    await measure(figures, 'import_20mib_over_limit_refused', async () => {
      const runs = await repeat(PARSES, deadline, () => timeParse(app, overLimit, 'refused'));
      figures.runs('import_20mib_over_limit_refused', runs, 'ms', 'a 20 MiB GB18030 file of over 1,200 chapters handed to the dialog, to its refusal painted');
    });
    await measure(figures, 'import_20mib_gb18030_to_preview', async () => {
      const runs = await repeat(PARSES, deadline, () => timeParse(app, accepted, 'preview'));
      figures.runs('import_20mib_gb18030_to_preview', runs, 'ms', 'a 20 MiB GB18030 file of 1,200 chapters handed to the dialog, to its preview painted');
      const iconv = [];
      for (let run = 0; run < REFERENCE_RUNS; run += 1) iconv.push(wallMs('iconv', ['-f', 'GB18030', '-t', 'UTF-8', '-o', '/dev/null', accepted]));
      figures.runs('import_iconv_20mib_gb18030', iconv, 'ms', 'iconv decoding the same file (reference)');
    });
    await measure(figures, 'import_20mib_to_saved', async () => {
      const novelName = await app.browser.execute((selector) => /** @type {HTMLInputElement} */ (document.querySelector(`${selector} input[type="text"]`)).value, DIALOG);
      figures.runs('import_20mib_to_saved', [await timeSave(app)], 'ms', 'the confirmation pressed, to 1,200 chapters saved and the new work open');
      const scratch = mkdtempSync(path.join(ctx.runDir, 'import-reference-'));
      try {
        figures.runs('import_sqlite3_cli_same_chapters', [sqliteWriteMs(ctx, home, scratch, novelName)], 'ms', 'the sqlite3 CLI writing the same chapters in one transaction (reference)');
      } finally {
        rmSync(scratch, { recursive: true, force: true });
      }
      const stored = execFileSync('sqlite3', ['-readonly', ctx.databaseOf(home), `SELECT count(*) FROM chapters c JOIN novels n ON n.id = c.novel_id WHERE n.name = '${novelName.replaceAll("'", "''")}'`], { encoding: 'utf8' }).trim();
      figures.note('import_20mib_chapters_stored', `${stored} chapters in tamsel.db`);
    });
  });
}
