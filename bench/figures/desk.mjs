// Working in the long novel: opening it through the repository, switching
// chapters from the directory and the autosave of its open 10,000-character
// chapter; typing in a 100,000-character chapter; moving one chapter of the
// 3,000-chapter novel.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { sleep } from '../lib/context.mjs';
import { autosaveRoundTrip, caretToEnd, directoryShown, keystroke, moveOnePlace, openDesk, switchTo } from '../lib/desk.mjs';
import { errorText } from '../lib/figures.mjs';
import { repositoryLoadFigure, sqliteCliFigure } from './open.mjs';

const SWITCHES = 8;
const SAVES = 5;
const KEYS = 40;
const MOVES = 4;

// Up to `count` runs of `once(i)`, fewer when the group's deadline has passed (at least one).
export async function repeat(count, deadline, once) {
  const runs = [];
  for (let i = 0; i < count && (i === 0 || Date.now() < deadline); i += 1) runs.push(await once(i));
  return runs;
}

// Each figure of a group is measured on its own; one that fails is reported and the rest go on.
export async function measure(figures, name, run) {
  try {
    await run();
  } catch (error) {
    figures.missing(name, `failed: ${errorText(error)}`);
  }
}

export async function withApp(ctx, home, run) {
  const started = await ctx.start(home);
  const options = { log: ctx.log, ended: () => ctx.harness.appProcesses(home).length === 0 };
  try {
    return await run(started.app, options);
  } finally {
    await started.app.close({ keepHome: true }).catch(() => {});
  }
}

// Where the text the autosave wrote is missing: the chapter row, the mirror file, both, or neither.
function missingSaves(ctx, home, chapter, marker) {
  const rows = execFileSync('sqlite3', ['-readonly', ctx.databaseOf(home), `SELECT instr(content, '${marker}') > 0 FROM chapters WHERE id = '${chapter.id}'`], { encoding: 'utf8' });
  const folder = path.join(ctx.dataDirOf(home), '小说');
  const prefix = `${String(chapter.position + 1).padStart(3, '0')}-`;
  const files = existsSync(folder) ? readdirSync(folder).flatMap((novel) => {
    const chapters = path.join(folder, novel, '章节');
    return existsSync(chapters) ? readdirSync(chapters).filter((name) => name.startsWith(prefix)).map((name) => path.join(chapters, name)) : [];
  }) : [];
  const missing = [];
  if (rows.trim() !== '1') missing.push('tamsel.db');
  if (!files.some((file) => readFileSync(file, 'utf8').includes(marker))) missing.push(`the chapter file (${files.map((file) => path.basename(file)).join(', ') || 'none'})`);
  return missing;
}

export async function longNovelFigures(ctx, figures, home, deadline = Infinity) {
  const manifest = ctx.manifest('big');
  const open = manifest.chapters.at(-1);
  const previous = manifest.chapters.at(-2);
  sqliteCliFigure(ctx, figures, home);
  await withApp(ctx, home, async (app, options) => {
    const missing = await openDesk(app, open, options);
    await repositoryLoadFigure(ctx, figures, app);
    if (missing) {
      figures.missing('chapter_switch', missing);
      figures.missing('autosave_round_trip_10k_chapter', missing);
      return;
    }
    await measure(figures, 'chapter_switch', async () => {
      if (!(await directoryShown(app))) throw new Error('directory sidebar not built');
      const runs = await repeat(SWITCHES, deadline, (i) => switchTo(app, i % 2 === 0 ? previous : open));
      figures.runs('chapter_switch', runs, 'ms', `directory press to the next chapter painted, ${manifest.chapterCount}-chapter novel`);
    });
    await measure(figures, 'autosave_round_trip_10k_chapter', async () => {
      await caretToEnd(app);
      let marker = '';
      const runs = await repeat(SAVES, deadline, async () => {
        marker = `bench${Date.now().toString(36)}`;
        const ms = await autosaveRoundTrip(app, marker);
        await sleep(300);
        return ms;
      });
      const missing = missingSaves(ctx, home, open, marker);
      const note = missing.length === 0 ? '2 s timer firing to row committed and chapter file renamed' : `the saved text is NOT FOUND afterwards in ${missing.join(' and ')}`;
      figures.runs('autosave_round_trip_10k_chapter', runs, 'ms', note);
    });
  });
}

export async function typingFigures(ctx, figures, deadline = Infinity) {
  const manifest = ctx.manifest('long');
  const long = manifest.chapters.find((chapter) => chapter.id === manifest.openChapterId);
  const short = manifest.chapters[0];
  await withApp(ctx, ctx.seedHome('long'), async (app, options) => {
    const missing = await openDesk(app, long, options);
    if (missing) {
      figures.missing('keystroke_latency_100k_chapter', missing);
      figures.missing('keystroke_latency_2k_chapter', missing);
      return;
    }
    const type = async (name, chapter) => {
      await caretToEnd(app);
      const runs = await repeat(KEYS, deadline, () => keystroke(app, 'a'));
      figures.runs(name, runs, 'ms', `keydown to the paint after the editor changed, ${chapter.chars.toLocaleString('en-US')} characters`);
    };
    await measure(figures, 'keystroke_latency_100k_chapter', () => type('keystroke_latency_100k_chapter', long));
    await measure(figures, 'keystroke_latency_2k_chapter', async () => {
      await switchTo(app, short);
      await type('keystroke_latency_2k_chapter', short);
    });
  });
}

export async function structureFigures(ctx, figures, deadline = Infinity) {
  const manifest = ctx.manifest('huge');
  const chapter = manifest.chapters.at(-1);
  const neighbour = manifest.chapters.at(-2);
  await withApp(ctx, ctx.seedHome('huge'), async (app, options) => {
    const missing = await openDesk(app, chapter, options);
    if (missing) {
      figures.missing('move_chapter_3000_shown', missing);
      figures.missing('move_chapter_3000_saved', missing);
      return;
    }
    await measure(figures, 'move_chapter_3000', async () => {
      const runs = await repeat(MOVES, deadline, (i) => moveOnePlace(app, chapter, neighbour, i % 2 === 0 ? 'up' : 'down'));
      figures.runs('move_chapter_3000_shown', runs.map((run) => run.shown), 'ms', 'row menu “上移/下移” press to the directory painted in the new order');
      figures.runs('move_chapter_3000_saved', runs.map((run) => run.saved), 'ms', 'same press to the structure committed and the Markdown mirror renumbered');
    });
  });
}
