// Opening the long novel: the front end's SQLite repository running `load` in
// the app over the real bridge, against the sqlite3 tool reading the same rows.
import { errorText, median } from '../lib/figures.mjs';
import { clearLog, readLog } from '../lib/page.mjs';
import { repositoryScript, timeRepositoryLoad } from '../lib/repository.mjs';
import { timeCliReads } from '../lib/sqliteCli.mjs';

const LOADS = 3;
const CLI_RUNS = 7;
// Time during a load in which some SQL statement was waiting for its answer. Statements on
// their own go out without waiting for each other, so their times overlap: each moment counts once.
function sqlTime(entries) {
  const spans = entries
    .filter((entry) => entry.op?.startsWith('plugin:sql|'))
    .map((entry) => [entry.start, entry.end ?? entry.start])
    .sort((a, b) => a[0] - b[0]);
  let sql = 0;
  let coveredTo = -Infinity;
  for (const [start, end] of spans) {
    if (end <= coveredTo) continue;
    sql += end - Math.max(start, coveredTo);
    coveredTo = end;
  }
  return sql;
}

/** `load` timed in the running app (its desk has finished its own start-up load). */
export async function repositoryLoadFigure(ctx, figures, app) {
  const manifest = ctx.manifest('big');
  try {
    const script = await repositoryScript(ctx.repoRoot);
    if (!script) {
      figures.missing('open_novel_repository_load', 'SQLite repository not built');
      return;
    }
    const runs = [];
    const sql = [];
    const catchUp = [];
    for (let i = 0; i < LOADS; i += 1) {
      await clearLog(app.browser);
      const run = await timeRepositoryLoad(app.browser, script);
      if (run.chapters !== manifest.chapterCount) throw new Error(`load answered ${run.chapters} chapters, not ${manifest.chapterCount}`);
      runs.push(run.ms);
      catchUp.push(run.catchUpMs);
      sql.push(sqlTime((await readLog(app.browser)).bridge));
    }
    figures.runs('open_novel_repository_load', runs, 'ms',
      `load() in the app, SQL ${median(sql).toFixed(0)} ms of it; the Markdown mirror then catches up in the background in ${median(catchUp).toFixed(0)} ms`);
  } catch (error) {
    figures.missing('open_novel_repository_load', `failed: ${errorText(error)}`);
  }
}

export function sqliteCliFigure(ctx, figures, home) {
  const manifest = ctx.manifest('big');
  const database = ctx.databaseOf(home);
  const cli = Array.from({ length: CLI_RUNS }, () => timeCliReads(database, manifest.novelId));
  figures.runs('open_novel_sqlite3_cli', cli, 'ms', 'the same rows as JSON, one sqlite3 process');
}
