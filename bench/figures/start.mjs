// Starting: build/tamsel with the long novel, from the process start to the
// first paint and to the interactive desk showing the open chapter, with
// the memory it then holds; and the same for a bare WebKitGTK window that
// loads the same built page without any host behind it.
import { spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { sleep } from '../../e2e/lib/waiting.mjs';
import { probeOf } from '../lib/desk.mjs';
import { errorText } from '../lib/figures.mjs';
import { awaitDesk, pageClock } from '../lib/page.mjs';
import { treeMemory, wallClock } from '../lib/processes.mjs';

const BARE_RUNS = 5;
const APP_RUNS = 3;
const DESK_TIMEOUT_MS = 120_000;
// The mark the page sets once its first chapter stands painted in the editor (frontend/editor/firstChapterShown.ts).
const FIRST_CHAPTER_SHOWN_MARK = 'tamsel:first-chapter-shown';
const SETTLE_MS = 2000; // before reading memory: the page has finished its start-up work

async function bareRun(ctx) {
  const home = mkdtempSync(path.join(ctx.runDir, 'home-bare-'));
  const startedAt = wallClock();
  const child = spawn(ctx.bareBinary, [path.join(ctx.repoRoot, 'frontend', 'dist')], {
    env: ctx.harness.environmentFor(home), stdio: ['pipe', 'pipe', 'ignore'],
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  try {
    const lines = createInterface({ input: child.stdout });
    const first = await Promise.race([
      new Promise((resolve) => lines.once('line', resolve)),
      exited.then(() => { throw new Error('the bare web view ended early'); }),
      sleep(30_000).then(() => { throw new Error('the bare web view did not paint in 30 s'); }),
    ]);
    const page = JSON.parse(first);
    await sleep(SETTLE_MS);
    return {
      firstPaint: page.origin + page.firstPaint - startedAt,
      desk: page.desk === null ? Number.NaN : page.origin + page.desk - startedAt,
      memory: treeMemory(child.pid),
    };
  } finally {
    child.stdin.end();
    await Promise.race([exited, sleep(5000).then(() => child.kill('SIGKILL'))]);
  }
}

async function appRun(ctx, home, probe) {
  const { app, launchedAt, pid } = await ctx.start(home);
  try {
    const desk = await awaitDesk(app.browser, probe, DESK_TIMEOUT_MS, ctx.log);
    // A desk already there when the driver attached: the page's own mark of its first chapter painted.
    if (desk.outcome === 'desk' && desk.already) {
      const shown = await app.browser.execute((name) => performance.getEntriesByName(name)[0]?.startTime ?? null, FIRST_CHAPTER_SHOWN_MARK);
      if (shown !== null) Object.assign(desk, { painted: shown, already: false });
    }
    const clock = await pageClock(app.browser);
    await sleep(SETTLE_MS);
    const result = {
      firstPaint: clock.firstPaint === null ? Number.NaN : clock.origin + clock.firstPaint - launchedAt,
      desk: desk.outcome,
      already: desk.already,
      toDesk: Number.NaN,
      open: Number.NaN,
      memory: treeMemory(pid),
    };
    if (desk.outcome === 'desk') {
      result.toDesk = clock.origin + desk.painted - launchedAt;
      // The store starts loading once the page's modules have run.
      result.open = desk.painted - clock.domContentLoaded;
    }
    return result;
  } catch (error) {
    // Tell a crash from a slow start: is the app still there?
    const ended = ctx.harness.appProcesses(home).length === 0;
    throw new Error(ended ? `the app ended (crashed): ${errorText(error)}` : `no desk: ${errorText(error)}`);
  } finally {
    await app.close({ keepHome: true }).catch(() => {});
  }
}

const deskReason = (outcome) => (outcome === 'no-editor'
  ? 'desk not built'
  : 'the desk does not show the seeded novel: SQLite repository not in use');

export async function startFigures(ctx, figures, deadline) {
  const bare = [];
  try {
    for (let i = 0; i < BARE_RUNS; i += 1) bare.push(await bareRun(ctx));
  } catch (error) {
    ctx.log(`bare web view: ${errorText(error)}`);
  }

  const manifest = ctx.manifest('big');
  const open = manifest.chapters.find((chapter) => chapter.id === manifest.openChapterId);
  const home = ctx.seedHome('big');
  const runs = [];
  const failures = [];
  // The first start writes the whole Markdown mirror and fills the web view's caches: not counted.
  for (let i = 0; i <= APP_RUNS && Date.now() < deadline; i += 1) {
    try {
      const run = await appRun(ctx, home, probeOf(open));
      ctx.log(`start ${i}: first paint ${run.firstPaint.toFixed(0)} ms, desk (${run.desk}) ${run.toDesk.toFixed(0)} ms`);
      if (i > 0) runs.push(run);
    } catch (error) {
      // A start that fails is counted and the next one goes on.
      failures.push(errorText(error));
      ctx.log(`start ${i} failed: ${errorText(error)}`);
    }
  }
  const tried = runs.length + failures.length;
  const failed = failures.length ? `${failures.length} of ${tried} starts failed, first: ${failures[0]}` : '';
  const label = `${manifest.chapterCount} chapters, ${(manifest.totalChars / 1e6).toFixed(1)} M characters`;
  const deskRuns = runs.filter((run) => run.desk === 'desk');
  const upperBound = deskRuns.some((run) => run.already) ? 'some runs: desk already shown when measured and no mark of it, an upper bound' : '';
  const noDesk = runs.length ? deskReason(runs[0].desk) : failed || 'no start finished';

  if (deskRuns.length) figures.runs('startup_to_desk', deskRuns.map((run) => run.toDesk), 'ms', [label, upperBound, failed].filter(Boolean).join('; '));
  else figures.missing('startup_to_desk', noDesk);
  figures.runs('startup_bare_webkit_to_desk', bare.map((run) => run.desk), 'ms', 'same page in a bare WebKitGTK window, no host: an empty library');
  if (runs.length) figures.runs('startup_to_first_paint', runs.map((run) => run.firstPaint), 'ms', 'first contentful paint of the page');
  else figures.missing('startup_to_first_paint', failed);
  figures.runs('startup_bare_webkit_first_paint', bare.map((run) => run.firstPaint), 'ms', 'same page, bare WebKitGTK window');

  if (deskRuns.length) figures.runs('open_novel_to_first_paint', deskRuns.map((run) => run.open), 'ms', `page modules run to the open chapter painted; ${label}`);
  else figures.missing('open_novel_to_first_paint', noDesk);

  if (runs.length) {
    const memoryRuns = deskRuns.length ? deskRuns : runs;
    const memoryNote = deskRuns.length ? 'app and its web processes, novel open' : 'app and its web processes; desk not shown';
    figures.runs('memory_rss_app', memoryRuns.map((run) => run.memory.rss), 'MiB', memoryNote);
    figures.runs('memory_pss_app', memoryRuns.map((run) => run.memory.pss), 'MiB', 'shared pages divided between the processes');
    ctx.log(`app processes: ${memoryRuns[0].memory.processes.join(', ')}`);
  } else {
    figures.missing('memory_rss_app', failed);
    figures.missing('memory_pss_app', failed);
  }
  if (bare.length) ctx.log(`bare processes: ${bare[0].memory.processes.join(', ')}`);
  figures.runs('memory_rss_bare_webkit', bare.map((run) => run.memory.rss), 'MiB', 'bare WebKitGTK window and its web processes');
  figures.runs('memory_pss_bare_webkit', bare.map((run) => run.memory.pss), 'MiB');
  return home;
}
