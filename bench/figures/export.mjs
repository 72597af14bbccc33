// The Word export of the 1-million-character novel, pressed in the settings dialog as a writer
// does: the page's own time to build the file and the host's to write it (the writer's time in
// the save dialog left out), against pandoc turning the app's Markdown export of the same novel
// into a Word file.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, statSync } from 'node:fs';
import path from 'node:path';
import { answerSaveDialog } from '../../e2e/lib/nativeDialogs.mjs';
import { sleep } from '../../e2e/lib/waiting.mjs';
import { openDesk } from '../lib/desk.mjs';
import { errorText } from '../lib/figures.mjs';
import { repeat, withApp } from './desk.mjs';

const RUNS = 3;
const SAVE_TITLE = '保存塔姆塞导出文件';
const BUILD_MEASURE = 'tamsel-export-word-build';
const WRITE_MEASURE = 'tamsel-export-write';
const FIGURES = ['export_docx_1m', 'export_docx_pandoc_reference'];

async function openExportBlock(browser) {
  const dialog = '[role="dialog"][aria-labelledby="settings-dialog-title"]';
  if (!(await browser.$(dialog).isExisting())) {
    await browser.$('button[aria-label="设置"]').click();
    await browser.$(dialog).waitForExist({ timeout: 10_000 });
  }
  await browser.execute(() => document.querySelector('[data-export-block]')?.scrollIntoView({ block: 'center' }));
}

/** Exports `kind` to `target` through the settings dialog; answers the page's measures of the export. */
async function exportThroughSettings(browser, kind, target, timeoutMs = 300_000) {
  await openExportBlock(browser);
  await browser.execute((names) => names.forEach((name) => performance.clearMeasures(name)), [BUILD_MEASURE, WRITE_MEASURE]);
  // Pressed from the page: the driver's own click would wait on the native dialog it opens.
  await browser.execute((selector) => document.querySelector(selector).click(), `[data-export-block] [data-export="${kind}"]`);
  await answerSaveDialog(SAVE_TITLE, target, timeoutMs);
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const state = await browser.execute((names) => {
      const block = document.querySelector('[data-export-block]');
      const line = block?.querySelector('[data-message]');
      const done = line && !block.querySelector('[data-export]:disabled');
      const last = (name) => performance.getEntriesByName(name).at(-1)?.duration ?? null;
      return done ? { kind: line.dataset.message, text: line.textContent, build: last(names[0]), write: last(names[1]) } : null;
    }, [BUILD_MEASURE, WRITE_MEASURE]);
    if (state) {
      if (state.kind !== 'success') throw new Error(`the export failed: ${state.text}`);
      return state;
    }
    if (Date.now() > deadline) throw new Error(`the ${kind} export did not finish`);
    await sleep(200);
  }
}

function timePandoc(markdown, output) {
  const started = process.hrtime.bigint();
  execFileSync('pandoc', ['-f', 'markdown', '-t', 'docx', '-o', output, markdown]);
  return Number(process.hrtime.bigint() - started) / 1e6;
}

export async function exportFigures(ctx, figures, deadline = Infinity) {
  const manifest = ctx.manifest('million');
  const folder = mkdtempSync(path.join(ctx.runDir, 'exports-'));
  try {
    await withApp(ctx, ctx.seedHome('million'), async (app, options) => {
      const missing = await openDesk(app, manifest.chapters.find((chapter) => chapter.id === manifest.openChapterId), options);
      if (missing) throw new Error(missing);
      // A new name each time: the save dialog asks before replacing a file.
      const word = (run) => path.join(folder, `novel-${run}.docx`);
      const exports = await repeat(RUNS, deadline, (run) => exportThroughSettings(app.browser, 'word', word(run)));
      if (exports.some((run) => run.build === null || run.write === null)) throw new Error('the page took no measure of the export');
      const size = (statSync(word(0)).size / 2 ** 20).toFixed(1);
      figures.runs('export_docx_1m', exports.map((run) => run.build + run.write), 'ms',
        `build and write of a ${size} MiB Word file, ${manifest.chapterCount} chapters, ${(manifest.totalChars / 1e6).toFixed(1)} M characters`);

      const markdown = path.join(folder, 'novel.md');
      await exportThroughSettings(app.browser, 'markdown', markdown);
      const converted = await repeat(RUNS, deadline, () => timePandoc(markdown, path.join(folder, 'pandoc.docx')));
      figures.runs('export_docx_pandoc_reference', converted, 'ms', 'pandoc -f markdown -t docx of the app\'s Markdown export of the same novel');
    });
  } catch (error) {
    const reason = `failed: ${errorText(error)}`;
    for (const name of FIGURES) if (!figures.has(name)) figures.missing(name, reason);
  }
}
