// `make bench`: figures of the real app on a long-novel library. Runs inside
// the end-to-end tests' D-Bus session and virtual display (bench/run.sh).
// Figures go to standard output, one per line; progress notes to standard error.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { BenchContext } from './lib/context.mjs';
import { errorText, Figures } from './lib/figures.mjs';
import { ensureLibrary } from './lib/generate.mjs';
import { writeLauncher } from './lib/processes.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '..');
const realBinary = path.resolve(repoRoot, process.env.TAMSEL_BINARY ?? 'build/tamsel');
const bareBinary = process.env.TAMSEL_BENCH_BARE;
const cacheRoot = process.env.TAMSEL_BENCH_CACHE ?? path.join(os.tmpdir(), 'tamsel-bench-cache');
const BUDGET_MS = 13 * 60_000; // `make bench` ends within 15 minutes; later groups are skipped past this
const startedAt = Date.now();
const log = (text) => process.stderr.write(`# ${text}\n`);

const runDir = mkdtempSync(path.join(os.tmpdir(), 'tamsel-bench-'));
// The harness starts whatever TAMSEL_BINARY names: the launcher that notes the start time.
process.env.TAMSEL_BINARY = writeLauncher(path.join(runDir, 'bin'), realBinary);
const harness = await import('../e2e/lib/app.mjs');

// A freshly migrated tamsel.db, as the app itself creates it on a new HOME.
async function makeTemplate(file) {
  const app = await harness.startApp({ home: mkdtempSync(path.join(runDir, 'home-template-')) });
  const database = path.join(app.dataDir, 'tamsel.db');
  await app.endSession();
  execFileSync('sqlite3', [database, `.backup '${file}'`]);
  await app.close();
}

const { startFigures } = await import('./figures/start.mjs');
const { openFigures } = await import('./figures/open.mjs');
const { longNovelFigures, structureFigures, typingFigures } = await import('./figures/desk.mjs');

const figures = new Figures();
try {
  log('library: generating or reusing the cached one');
  const library = await ensureLibrary(cacheRoot, makeTemplate, log);
  const ctx = new BenchContext({ harness, library, runDir, repoRoot, bareBinary, log });
  const groups = [
    ['start', async () => { ctx.bigHome = (await startFigures(ctx, figures)).home; }],
    ['open', () => openFigures(ctx, figures, ctx.bigHome ??= ctx.seedHome('big'))],
    ['desk', () => longNovelFigures(ctx, figures, ctx.bigHome ??= ctx.seedHome('big'))],
    ['typing', () => typingFigures(ctx, figures)],
    ['structure', () => structureFigures(ctx, figures)],
  ];
  // `bench/run.sh open start` runs only the groups named.
  const chosen = process.argv.slice(2);
  for (const [name, run] of groups) {
    if (chosen.length && !chosen.includes(name)) continue;
    if (Date.now() - startedAt > BUDGET_MS) {
      figures.missing(name, 'skipped: the run is over its time budget');
      continue;
    }
    log(`${name}…`);
    try {
      await run();
    } catch (error) {
      figures.missing(name, `failed: ${errorText(error)}`);
      log(String(error?.stack ?? error));
    }
  }
} finally {
  rmSync(runDir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
figures.print();
log(`benchmarks took ${((Date.now() - startedAt) / 1000).toFixed(0)} s`);
