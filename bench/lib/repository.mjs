// The front end's own SQLite repository, bundled for the page, so that its
// `load` can be timed in the running app over the real bridge and SQL service.
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const SOURCE = path.join('frontend', 'storage', 'sqliteRepository.ts');

export async function repositoryScript(repoRoot) {
  const entry = path.join(repoRoot, SOURCE);
  if (!existsSync(entry)) return null;
  const require = createRequire(path.join(repoRoot, 'frontend', 'package.json'));
  const esbuild = require('esbuild');
  const result = await esbuild.build({
    entryPoints: [entry], bundle: true, write: false, format: 'iife', globalName: 'benchSqliteModule',
    platform: 'browser', target: 'es2022', define: { __TAMSEL_STORAGE_MODE__: '"local"' }, logLevel: 'silent',
  });
  // Its bridge calls go through the page's own handler, which the page probes log (see page.mjs).
  return `${result.outputFiles[0].text}\nwindow.benchSqliteModule = benchSqliteModule;`;
}

/**
 * Opens a fresh repository in the page and times one `load` (page milliseconds), then waits for
 * the Markdown mirror catch-up it starts in the background (batches of chapter files): until no sync
 * is unanswered and none has been sent for a while. This repository has a mirror lock of its own,
 * so a catch-up still running would write its older copy of a chapter after the app's autosave.
 * Answers {ms, catchUpMs, chapters, characters}.
 */
export async function timeRepositoryLoad(browser, script) {
  // The page's policy allows no eval, so the bundle goes in as the script text itself.
  const reply = await browser.executeAsync(`${script}
    const done = arguments[arguments.length - 1];
    // The catch-up sends its chapters in batches (sync_chapter_files); a single file is sync_chapter_file.
    const syncs = () => window.__bench.log.bridge.filter((entry) => entry.op === 'sync_chapter_files' || entry.op === 'sync_chapter_file');
    const QUIET_MS = 500;
    const quiet = () => {
      const sent = syncs();
      return sent.length > 0 && sent.every((entry) => entry.end !== null) && performance.now() - sent.at(-1).start > QUIET_MS;
    };
    window.benchSqliteModule.SqliteRepository().then(async (repository) => {
      const started = performance.now();
      const state = await repository.load();
      const loaded = performance.now();
      while (!quiet()) await new Promise((resolve) => setTimeout(resolve, 50));
      // The catch-up waits until a desk is shown (this bundle's own page never shows one: a few seconds).
      const caughtUp = Math.max(...syncs().map((entry) => entry.end));
      const catchUpStart = Math.min(...syncs().map((entry) => entry.start));
      let characters = 0;
      for (const chapter of state.chapters) characters += chapter.content.length;
      return { ms: loaded - started, catchUpMs: caughtUp - catchUpStart, chapters: state.chapters.length, characters };
    }).then((value) => done({ value }), (error) => done({ error: String(error?.message ?? error) }));`);
  if (reply.error) throw new Error(reply.error);
  return reply.value;
}
