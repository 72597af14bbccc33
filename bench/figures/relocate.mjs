// Moving the library: the 2,000-chapter novel of 5 million characters and its 2,000 Markdown
// files moved to another folder by relocate_database in the running app, against `cp -r` of the
// same database and novels folder.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { sleep } from '../../e2e/lib/waiting.mjs';
import { errorText } from '../lib/figures.mjs';

const RUNS = 3;
const QUIET_MS = 1500;

function chapterFiles(novelsFolder) {
  if (!existsSync(novelsFolder)) return [];
  return readdirSync(novelsFolder).flatMap((novel) => {
    const folder = path.join(novelsFolder, novel, '章节');
    return existsSync(folder) ? readdirSync(folder).filter((name) => name.endsWith('.md')).map((name) => path.join(folder, name)) : [];
  });
}

/** Until every chapter has its file and none has been written for a while (the catch-up after the start). */
async function mirrorSettled(novelsFolder, chapters, timeoutMs = 120_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const files = chapterFiles(novelsFolder);
    // A file renamed over meanwhile is simply not counted as written this time.
    const newest = Math.max(0, ...files.map((file) => statSync(file, { throwIfNoEntry: false })?.mtimeMs ?? 0));
    if (files.length >= chapters && Date.now() - newest > QUIET_MS) return files.length;
    if (Date.now() > deadline) throw new Error(`the mirror holds ${files.length} of ${chapters} chapter files`);
    await sleep(250);
  }
}

// The page's own steps before the command (a checkpoint of the log, the database closed), then
// the command; milliseconds from the first of them to the command's answer.
async function timeRelocation(browser, destination) {
  const reply = await browser.executeAsync(async (folder, done) => {
    const host = window.webkit.messageHandlers.tamsel;
    const call = async (op, args) => JSON.parse(await host.postMessage({ op, args }));
    try {
      const started = performance.now();
      await call('plugin:sql|execute', { db: 'sqlite:tamsel.db', query: 'PRAGMA wal_checkpoint(TRUNCATE)', values: [] });
      await call('plugin:sql|close', { db: 'sqlite:tamsel.db' });
      const answer = await call('relocate_database', { destinationDirectory: folder });
      done({ ms: performance.now() - started, answer });
    } catch (error) {
      done({ error: String(error?.message ?? error) });
    }
  }, destination);
  if (reply.error) throw new Error(reply.error);
  if (!reply.answer.ok) throw new Error(`relocate_database: ${JSON.stringify(reply.answer.error)}`);
  return reply.ms;
}

function timeCopy(sources, destination) {
  const started = process.hrtime.bigint();
  execFileSync('cp', ['-r', ...sources, destination]);
  return Number(process.hrtime.bigint() - started) / 1e6;
}

export async function relocateFigures(ctx, figures, deadline = Infinity) {
  const manifest = ctx.manifest('big');
  const moved = [];
  const copied = [];
  let files = 0;
  try {
    for (let i = 0; i < RUNS && (i === 0 || Date.now() < deadline); i += 1) {
      const home = ctx.seedHome('big');
      const dataDir = ctx.dataDirOf(home);
      const novels = path.join(dataDir, '小说');
      const { app } = await ctx.start(home);
      try {
        files = await mirrorSettled(novels, manifest.chapterCount);
        copied.push(timeCopy([ctx.databaseOf(home), novels], mkdtempSync(path.join(ctx.runDir, 'cp-'))));
        const destination = mkdtempSync(path.join(ctx.runDir, 'moved-'));
        moved.push(await timeRelocation(app.browser, destination));
        const movedFiles = chapterFiles(path.join(destination, '塔姆塞数据', '小说')).length;
        if (movedFiles !== files) throw new Error(`${movedFiles} of ${files} chapter files arrived`);
      } finally {
        await app.close({ keepHome: true }).catch(() => {});
      }
    }
    const note = `${manifest.chapterCount} chapters, ${(manifest.totalChars / 1e6).toFixed(1)} M characters, ${files} Markdown files`;
    figures.runs('relocate_5m_2000_files', moved, 'ms', `checkpoint, close and relocate_database in the app; ${note}`);
    figures.runs('relocate_cp_r_reference', copied, 'ms', 'cp -r of the same tamsel.db and novels folder');
  } catch (error) {
    const reason = `failed: ${errorText(error)}`;
    for (const name of ['relocate_5m_2000_files', 'relocate_cp_r_reference']) if (!figures.has(name)) figures.missing(name, reason);
  }
}
