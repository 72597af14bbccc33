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
// The cloud edition's test build beside the app measured (make cloud-test-build).
const cloudBinary = path.join(path.dirname(realBinary), 'tamsel-cloud-test');
const bareBinary = process.env.TAMSEL_BENCH_BARE;
const bareEditorDir = process.env.TAMSEL_BENCH_BARE_EDITOR;
const keyToScreenBinary = process.env.TAMSEL_BENCH_KEY_TO_SCREEN;
const textViewBinary = process.env.TAMSEL_BENCH_TEXT_VIEW;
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
const { IDLE_APP, IDLE_BARE, longNovelFigures, structureFigures, typingFigures, typingRowNames } = await import('./figures/desk.mjs');
const { searchFigures } = await import('./figures/search.mjs');
const { proofreadingFigures } = await import('./figures/proofreading.mjs');
const { openChapterFigures } = await import('./figures/openChapter.mjs');
const { relocateFigures } = await import('./figures/relocate.mjs');
const { cloudFigures } = await import('./figures/cloud.mjs');
const { importFigures } = await import('./figures/import.mjs');
const { exportFigures } = await import('./figures/export.mjs');
const { mindMapFigures } = await import('./figures/mindMap.mjs');

// The typing group's rows: CPU while idle; for each chapter size the page's own keystroke, then key to
// screen; each reference after its figure.
const TYPING_ROWS = [IDLE_APP, IDLE_BARE, `${IDLE_BARE}_no_compositing`, ...['100k', '180k', '2k'].flatMap((size) => {
  const names = typingRowNames(size);
  return [names.keystroke, names.bareKeystroke(''), names.bareKeystroke('_no_compositing'),
    names.screen, names.bareScreen(''), names.bareScreen('_no_compositing'), names.textView];
})];

// The figures in print order, each reference right after its figure.
const ORDER = [
  'startup_to_desk', 'startup_bare_webkit_to_desk', 'startup_to_first_paint', 'startup_bare_webkit_first_paint',
  'open_novel_to_first_paint', 'open_novel_repository_load', 'open_novel_sqlite3_cli',
  'chapter_switch', 'autosave_round_trip_10k_chapter', 'autosave_floor_10k_chapter', 'autosave_bridge_floor_10k_chapter',
  'move_chapter_3000_shown', 'move_chapter_3000_saved', 'move_chapter_3000_mirror', 'move_chapter_3000_rename_floor', 'move_chapter_3000_bridge_floor',
  ...TYPING_ROWS,
  'open_chapter_180k', 'open_chapter_180k_bare_editor',
  'search_keystroke_5m', 'search_ripgrep_5m', 'proofreading_pass_100k_chapter',
  'import_20mib_gb18030_to_preview', 'import_iconv_20mib_gb18030', 'import_20mib_over_limit_refused',
  'import_20mib_to_saved', 'import_sqlite3_cli_same_chapters', 'import_20mib_chapters_stored',
  'memory_rss_app', 'memory_rss_bare_webkit', 'memory_pss_app', 'memory_pss_bare_webkit',
  'export_docx_1m', 'export_docx_pandoc_reference', 'relocate_5m_2000_files', 'relocate_cp_r_reference',
  'cloud_open_5m_chars', 'cloud_open_bootstrap_node', 'cloud_open_5m_offline_cache', 'cloud_save_round_trip', 'cloud_save_node_put',
  'mind_map_500_open_and_layout', 'mind_map_500_text_view',
];

const figures = new Figures();
try {
  log('library: generating or reusing the cached one');
  const library = await ensureLibrary(cacheRoot, makeTemplate, log);
  const ctx = new BenchContext({ harness, library, runDir, repoRoot, cloudBinary, bareBinary, bareEditorDir, keyToScreenBinary, textViewBinary, log });
  const bigHome = () => { ctx.bigHome ??= ctx.seedHome('big'); return ctx.bigHome; };
  // Each group may use up to its share of what is left of the budget.
  const groups = [
    { name: 'start', share: 0.4, figures: ORDER.filter((name) => name.startsWith('startup') || name.startsWith('memory') || name === 'open_novel_to_first_paint'),
      run: async (deadline) => { ctx.bigHome = await startFigures(ctx, figures, deadline); } },
    { name: 'novel', share: 0.5, figures: ['open_novel_repository_load', 'open_novel_sqlite3_cli', 'chapter_switch', 'autosave_round_trip_10k_chapter', 'autosave_floor_10k_chapter', 'autosave_bridge_floor_10k_chapter'],
      run: (deadline) => longNovelFigures(ctx, figures, bigHome(), deadline) },
    { name: 'structure', share: 0.7, figures: ['move_chapter_3000_shown', 'move_chapter_3000_saved', 'move_chapter_3000_mirror', 'move_chapter_3000_rename_floor', 'move_chapter_3000_bridge_floor'], run: (deadline) => structureFigures(ctx, figures, deadline) },
    { name: 'search', share: 0.5, figures: ['search_keystroke_5m', 'search_ripgrep_5m'], run: (deadline) => searchFigures(ctx, figures, bigHome(), deadline) },
    { name: 'proofreading', share: 0.5, figures: ['proofreading_pass_100k_chapter'], run: (deadline) => proofreadingFigures(ctx, figures, deadline) },
    { name: 'import', share: 0.5, figures: ['import_20mib_gb18030_to_preview', 'import_20mib_over_limit_refused', 'import_20mib_to_saved'],
      run: (deadline) => importFigures(ctx, figures, deadline) },
    { name: 'typing', share: 0.8, figures: TYPING_ROWS, run: (deadline) => typingFigures(ctx, figures, deadline) },
    { name: 'open', share: 0.8, figures: ['open_chapter_180k', 'open_chapter_180k_bare_editor'], run: (deadline) => openChapterFigures(ctx, figures, deadline) },
    { name: 'export', share: 0.5, figures: ['export_docx_1m', 'export_docx_pandoc_reference'], run: (deadline) => exportFigures(ctx, figures, deadline) },
    { name: 'relocate', share: 1, figures: ['relocate_5m_2000_files', 'relocate_cp_r_reference'], run: (deadline) => relocateFigures(ctx, figures, deadline) },
    { name: 'cloud', share: 1, figures: ORDER.filter((name) => name.startsWith('cloud_')), run: (deadline) => cloudFigures(ctx, figures, deadline) },
    { name: 'mindmap', share: 1, figures: ['mind_map_500_open_and_layout', 'mind_map_500_text_view'], run: (deadline) => mindMapFigures(ctx, figures, deadline) },
  ];
  // `bench/run.sh start novel` runs only the groups named.
  const chosen = process.argv.slice(2);
  for (const group of groups) {
    if (chosen.length && !chosen.includes(group.name)) continue;
    const left = BUDGET_MS - (Date.now() - startedAt);
    if (left <= 0) {
      for (const name of group.figures) figures.missing(name, 'skipped: the run is over its time budget');
      continue;
    }
    log(`${group.name}…`);
    try {
      await group.run(Date.now() + left * group.share);
    } catch (error) {
      log(String(error?.stack ?? error));
      for (const name of group.figures) if (!figures.has(name)) figures.missing(name, `failed: ${errorText(error)}`);
    }
  }
} finally {
  // The web view's helpers may still be writing their caches; the figures matter more than the clean-up.
  try {
    rmSync(runDir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch (error) {
    log(`could not remove ${runDir}: ${errorText(error)}`);
  }
}
figures.print(ORDER);
log(`benchmarks took ${((Date.now() - startedAt) / 1000).toFixed(0)} s`);
if (figures.failures.length) {
  console.log(`FAILED: the app lost what it saved (${figures.failures.join(', ')}); see the FAILED lines above`);
  process.exitCode = 1;
}
