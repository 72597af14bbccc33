// Keyword search in the long novel: one keystroke in the story search of the 5-million-character
// novel, typed as a writer types, against ripgrep counting the same word over the novel's Markdown
// mirror (the same text, as files).
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { sleep } from '../../e2e/lib/waiting.mjs';
import { openDesk } from '../lib/desk.mjs';
import { errorText } from '../lib/figures.mjs';
import { arm, clearLog, readLog, settle } from '../lib/page.mjs';
import { measure, withApp } from './desk.mjs';

/** Each query is typed one character at a time; every keystroke is one run. */
const QUERIES = ['林远', '玉佩', '长安城', '一封旧信', '心头 雨水'];
const RG_RUNS = 5;

function mirrorFolder(ctx, home, novelName) {
  return path.join(ctx.dataDirOf(home), '小说', novelName, '章节');
}

/** Waits until the app has written every chapter of the novel into its Markdown mirror. */
async function awaitMirror(ctx, home, manifest, timeoutMs = 180_000) {
  const folder = mirrorFolder(ctx, home, manifest.novelName);
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (existsSync(folder) && readdirSync(folder).filter((name) => name.endsWith('.md')).length >= manifest.chapterCount) return folder;
    await sleep(500);
  }
  throw new Error('the Markdown mirror did not catch up');
}

/** One keystroke in the search field: ms from its keydown to the paint after the results for the new query. */
async function searchKeystroke(app, key, query) {
  await clearLog(app.browser);
  await arm(app.browser, 'searchShows', [query], 30_000);
  await app.browser.keys(key);
  const times = await settle(app.browser);
  const keydown = (await readLog(app.browser)).events.find((event) => event.type === 'keydown');
  return times.painted - (keydown?.at ?? Number.NaN);
}

async function searchKeystrokeRuns(app, deadline) {
  await (await app.browser.$('button*=剧情检索')).click();
  const field = await app.browser.$('#story-search-keyword');
  await field.waitForExist({ timeout: 30_000 });
  await field.click();
  const runs = [];
  for (const query of QUERIES) {
    await app.browser.execute(() => document.querySelector('[aria-label="清除"]')?.click());
    await sleep(300);
    let typed = '';
    for (const character of query) {
      typed += character;
      runs.push(await searchKeystroke(app, character, typed));
    }
    if (Date.now() > deadline) break;
  }
  return runs;
}

/** ripgrep counting each query's words, case folded and literal, over the mirror's chapter files. */
function ripgrepRuns(folder) {
  const words = [...new Set(QUERIES.flatMap((query) => query.split(' ')))];
  const runs = [];
  for (let round = 0; round < RG_RUNS; round += 1) {
    for (const word of words) {
      const started = performance.now();
      const result = spawnSync('rg', ['--count-matches', '--fixed-strings', '--ignore-case', '--no-messages', word, folder], { stdio: ['ignore', 'ignore', 'pipe'] });
      runs.push(performance.now() - started);
      if (result.error) throw new Error(`ripgrep: ${result.error.message}`);
    }
  }
  return runs;
}

export async function searchFigures(ctx, figures, home, deadline = Infinity) {
  const manifest = ctx.manifest('big');
  await withApp(ctx, home, async (app, options) => {
    const missing = await openDesk(app, manifest.chapters.at(-1), options);
    if (missing) {
      figures.missing('search_keystroke_5m', missing);
      figures.missing('search_ripgrep_5m', missing);
      return;
    }
    let folder = null;
    await measure(figures, 'search_ripgrep_5m', async () => {
      folder = await awaitMirror(ctx, home, manifest);
    });
    await measure(figures, 'search_keystroke_5m', async () => {
      const runs = await searchKeystrokeRuns(app, deadline);
      figures.runs('search_keystroke_5m', runs, 'ms',
        `keydown in the story search to the paint of its results, ${manifest.totalChars.toLocaleString('en-US')} characters in ${manifest.chapterCount} chapters`);
    });
    if (folder) {
      try {
        figures.runs('search_ripgrep_5m', ripgrepRuns(folder), 'ms', 'rg --count-matches -F -i of one word over the novel\'s Markdown mirror');
      } catch (error) {
        figures.missing('search_ripgrep_5m', `failed: ${errorText(error)}`);
      }
    }
  });
}
