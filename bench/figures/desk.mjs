// Working in the long novel: opening it through the repository, switching
// chapters from the directory and the autosave of its open 10,000-character
// chapter; typing in a 100,000-, a 180,000- and a 2,000-character chapter; moving one chapter of the
// 3,000-chapter novel.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { sleep } from '../../e2e/lib/waiting.mjs';
import { autosaveRoundTrip, caretToEnd, directoryShown, keystroke, moveOnePlace, openDesk, switchTo } from '../lib/desk.mjs';
import { errorText } from '../lib/figures.mjs';
import { repositoryLoadFigure, sqliteCliFigure } from './open.mjs';
import { chapterHtml, editorLook, openInBare, withBareEditor } from '../lib/bareEditor.mjs';
import { autosaveFloor, renameFloor, storedChapter, swapPairs } from '../lib/floors.mjs';
import { bridgeTrip } from '../lib/page.mjs';
import { typedMarker } from '../lib/markers.mjs';
import { editorRegion, keyToScreen, keyToScreenNote, windowTitled } from '../lib/keyToScreen.mjs';
import { plainText, TEXT_VIEW_TITLE, withTextView } from '../lib/textView.mjs';
import { idleCpu, idleNote } from '../lib/idle.mjs';

const SWITCHES = 8;
const SAVES = 5;
const KEYS = 40;
const MOVES = 4;
const TRIPS = 10;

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
  const options = { log: ctx.log, ended: () => ctx.harness.appProcesses(home).length === 0, pid: started.pid, launchedAt: started.launchedAt };
  try {
    return await run(started.app, options);
  } finally {
    await started.app.close({ keepHome: true }).catch(() => {});
  }
}

// The chapter folder of the only novel of `home`'s mirror.
function chapterFolderOf(ctx, home) {
  const root = path.join(ctx.dataDirOf(home), '小说');
  const [novel] = readdirSync(root);
  if (!novel) throw new Error('no novel folder in the mirror');
  return path.join(root, novel, '章节');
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
        marker = typedMarker();
        const ms = await autosaveRoundTrip(app, marker);
        await sleep(300);
        return ms;
      });
      const missing = missingSaves(ctx, home, open, marker);
      if (missing.length) figures.failed('autosave_round_trip_10k_chapter', `the saved text “${marker}” is NOT FOUND afterwards in ${missing.join(' and ')}`);
      else figures.runs('autosave_round_trip_10k_chapter', runs, 'ms', '2 s timer firing to row committed and chapter file renamed');
    });
    await measure(figures, 'autosave_floor_10k_chapter', async () => {
      figures.runs('autosave_floor_10k_chapter', autosaveFloor(ctx.databaseOf(home), open.id, ctx.runDir, SAVES), 'ms',
        'the same row upserted by sqlite3 (WAL, default synchronous) plus the same Markdown file written, fsync\'d and renamed');
    });
    await measure(figures, 'autosave_bridge_floor_10k_chapter', async () => {
      const { content } = storedChapter(ctx.databaseOf(home), open.id);
      const runs = await repeat(SAVES, deadline, () => bridgeTrip(app.browser, content, TRIPS));
      figures.runs('autosave_bridge_floor_10k_chapter', runs, 'ms',
        `the chapter's stored text (${content.length.toLocaleString('en-US')} UTF-16 units) to the host and back through the app's bridge, answered at once (SELECT length($1)); mean of ${TRIPS} trips a run`);
    });
  });
}

// The page's rows first, then the same chapter as the writer sees it: keys at the X server to
// the editor's part of the screen changed. References in the same run: the bare editor page in
// the bare WebKitGTK window at the app window's size, with the engine's defaults and with
// compositing off, and a GtkTextView holding the same text.
const APP_WINDOW = '塔姆塞';
const BARE_WINDOW = 'bare-webview';
const BARE_MODES = [
  { suffix: '', env: {}, label: 'engine defaults' },
  { suffix: '_no_compositing', env: { WEBKIT_DISABLE_COMPOSITING_MODE: '1' }, label: 'compositing off' },
];

export const IDLE_APP = 'idle_cpu_app';
export const IDLE_BARE = 'idle_cpu_bare_editor';

export function typingRowNames(size) {
  return {
    keystroke: `keystroke_latency_${size}_chapter`,
    bareKeystroke: (suffix) => `keystroke_bare_editor${suffix}_${size}_chapter`,
    screen: `key_to_screen_${size}_chapter`,
    bareScreen: (suffix) => `key_to_screen_bare_editor${suffix}_${size}_chapter`,
    textView: `key_to_screen_text_view_${size}_chapter`,
  };
}

export async function typingFigures(ctx, figures, deadline = Infinity) {
  const manifest = ctx.manifest('long');
  const long = manifest.chapters.find((chapter) => chapter.id === manifest.openChapterId);
  const short = manifest.chapters[0];
  const longest = manifest.chapters.at(-1);
  const rows = [{ size: '100k', chapter: long }, { size: '180k', chapter: longest }, { size: '2k', chapter: short }]
    .map((row) => ({ ...row, names: typingRowNames(row.size) }));
  const chars = (chapter) => `${chapter.chars.toLocaleString('en-US')} characters`;
  const typeInto = async (page, name, chapter, note) => {
    await caretToEnd(page);
    const runs = await repeat(KEYS, deadline, () => keystroke(page, 'a'));
    figures.runs(name, runs, 'ms', `${note}, ${chars(chapter)}`);
  };
  const onScreen = async (page, window, name, chapter, what) => {
    await caretToEnd(page);
    const result = await keyToScreen(ctx, window, await editorRegion(page.browser));
    figures.spread(name, result.samples, 'ms', `${keyToScreenNote(result, what)}, ${chars(chapter)}`);
  };
  let look = null;
  let size = null;
  await withApp(ctx, ctx.seedHome('long'), async (app, options) => {
    const missing = await openDesk(app, long, options);
    if (missing) {
      for (const name of [IDLE_APP, ...rows.flatMap((row) => [row.names.keystroke, row.names.screen])]) figures.missing(name, missing);
      return;
    }
    look = await editorLook(app.browser);
    const { width, height } = windowTitled(ctx, APP_WINDOW);
    size = { width, height };
    await measure(figures, IDLE_APP, async () => {
      const idle = await idleCpu(options.pid, options.launchedAt);
      figures.one(IDLE_APP, idle.perSecond, 'ms/s', idleNote(idle, `the desk open on the ${chars(long)} chapter`));
    });
    for (const [index, row] of rows.entries()) {
      try {
        if (index > 0) await switchTo(app, row.chapter);
      } catch (error) {
        for (const name of [row.names.keystroke, row.names.screen]) figures.missing(name, `failed: ${errorText(error)}`);
        continue;
      }
      await measure(figures, row.names.keystroke, () => typeInto(app, row.names.keystroke, row.chapter, 'keydown to the paint after the editor changed'));
      await measure(figures, row.names.screen, () => onScreen(app, APP_WINDOW, row.names.screen, row.chapter, 'the editor'));
    }
  });
  for (const mode of BARE_MODES) {
    const names = [`${IDLE_BARE}${mode.suffix}`, ...rows.flatMap((row) => [row.names.bareKeystroke(mode.suffix), row.names.bareScreen(mode.suffix)])];
    await withBareEditor(ctx, look, async (bare, { pid, startedAt }) => {
      for (const [index, row] of rows.entries()) {
        const keystrokeName = row.names.bareKeystroke(mode.suffix);
        await measure(figures, keystrokeName, async () => {
          await openInBare(bare, chapterHtml(ctx, 'long', row.chapter.id));
          if (index === 0) {
            await measure(figures, `${IDLE_BARE}${mode.suffix}`, async () => {
              const idle = await idleCpu(pid, startedAt);
              figures.one(`${IDLE_BARE}${mode.suffix}`, idle.perSecond, 'ms/s', idleNote(idle, `the bare editor page (${mode.label}) holding the same chapter`));
            });
          }
          await typeInto(bare, keystrokeName, row.chapter, `same keys into the bare editor page (same schema and stylesheet, no store or React, ${mode.label}) holding the same chapter`);
        });
        await measure(figures, row.names.bareScreen(mode.suffix), () => onScreen(bare, BARE_WINDOW, row.names.bareScreen(mode.suffix), row.chapter,
          `the bare editor page (${mode.label}, the app window's size)`));
      }
    }, { env: mode.env, size }).catch((error) => {
      for (const name of names) if (!figures.has(name)) figures.missing(name, `failed: ${errorText(error)}`);
    });
  }
  for (const row of rows) {
    await measure(figures, row.names.textView, async () => {
      if (!size) throw new Error('the app window was not measured');
      const text = plainText(chapterHtml(ctx, 'long', row.chapter.id));
      const result = await withTextView(ctx, { text, size, look }, (region) => keyToScreen(ctx, TEXT_VIEW_TITLE, region));
      figures.spread(row.names.textView, result.samples, 'ms', `${keyToScreenNote(result, 'a GtkTextView')} holding the same text, ${chars(row.chapter)}`);
    });
  }
}

export async function structureFigures(ctx, figures, deadline = Infinity) {
  const manifest = ctx.manifest('huge');
  const chapter = manifest.chapters.at(-1);
  const neighbour = manifest.chapters.at(-2);
  const home = ctx.seedHome('huge');
  await withApp(ctx, home, async (app, options) => {
    const missing = await openDesk(app, chapter, options);
    if (missing) {
      figures.missing('move_chapter_3000_shown', missing);
      figures.missing('move_chapter_3000_saved', missing);
      figures.missing('move_chapter_3000_mirror', missing);
      return;
    }
    await measure(figures, 'move_chapter_3000', async () => {
      const runs = await repeat(MOVES, deadline, (i) => moveOnePlace(app, chapter, neighbour, i % 2 === 0 ? 'up' : 'down'));
      figures.runs('move_chapter_3000_shown', runs.map((run) => run.shown), 'ms', 'row menu “上移/下移” press to the directory painted in the new order');
      figures.runs('move_chapter_3000_saved', runs.map((run) => run.saved), 'ms', 'same press to the structure committed and the Markdown mirror renumbered');
      const files = [...new Set(runs.map((run) => run.files))].join(' or ');
      figures.runs('move_chapter_3000_mirror', runs.map((run) => run.mirror), 'ms',
        `the mirror's renumbering alone: its file commands (${files} chapter files synced in one batch, then the prune), first sent to last answered`);
    });
    await measure(figures, 'move_chapter_3000_rename_floor', async () => {
      const pairs = swapPairs(chapterFolderOf(ctx, home), chapter.position);
      figures.runs('move_chapter_3000_rename_floor', renameFloor(chapterFolderOf(ctx, home), pairs, ctx.runDir, MOVES), 'ms',
        `the ${pairs.length} files a move renumbers, renamed in a loop of rename(2)`);
    });
    await measure(figures, 'move_chapter_3000_bridge_floor', async () => {
      const runs = await repeat(MOVES, deadline, async () => 2 * (await bridgeTrip(app.browser, '', TRIPS)));
      figures.runs('move_chapter_3000_bridge_floor', runs, 'ms',
        `two empty trips to the host and back through the app's bridge, as many as the renumbering's file commands; mean of ${TRIPS} trips a run`);
    });
  });
}
