// The reference for typing and opening: the chapter editor's schema and stylesheet on a page of
// their own (frontend/bench/bare-editor.html), in the bare WebKitGTK window, driven by the same
// WebDriver as the app.
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import path from 'node:path';
import { installPageProbes } from './page.mjs';

/** The stored HTML of one chapter of a dataset. */
export function chapterHtml(ctx, key, chapterId) {
  return execFileSync('sqlite3', ['-readonly', path.join(ctx.library, `${key}.db`), `SELECT content FROM chapters WHERE id = '${chapterId}'`],
    { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 }).replace(/\n$/, '');
}

/** How the app's editor is laid out (its width and type), so that the bare page breaks lines alike. */
export function editorLook(browser) {
  return browser.execute(() => {
    const surface = document.querySelector('.tamsel-editor');
    if (!surface) return null;
    const style = getComputedStyle(surface);
    return { width: surface.getBoundingClientRect().width, fontFamily: style.fontFamily, fontSize: style.fontSize, lineHeight: style.lineHeight };
  });
}

/**
 * Runs `run(bare, {pid, startedAt})` with the bare editor window open; `look` is the app editor's
 * layout. `env` is added to the window's environment, and `size` ({width, height}) gives the
 * window that size.
 */
export async function withBareEditor(ctx, look, run, { env = {}, size = null } = {}) {
  if (!ctx.bareBinary || !ctx.bareEditorDir) throw new Error('no bare editor page was built');
  const home = mkdtempSync(path.join(ctx.runDir, 'home-bare-editor-'));
  const startedAt = Date.now();
  const bare = await ctx.harness.startApp({ home, binary: ctx.bareBinary, args: [ctx.bareEditorDir, 'bare-editor.html'], bridge: false, env });
  const [pid] = ctx.harness.appProcesses(home, ctx.bareBinary);
  try {
    await bare.browser.setTimeout({ script: 180_000 });
    if (size) {
      await bare.browser.setWindowRect(null, null, size.width, size.height);
      await bare.browser.waitUntil(() => bare.browser.execute((width) => window.innerWidth === width, size.width),
        { timeout: 10_000, timeoutMsg: 'the bare window did not take the app window\'s size' });
    }
    await bare.browser.waitUntil(() => bare.browser.execute(() => Boolean(window.__bareEditor)), { timeout: 20_000, timeoutMsg: 'the bare editor page did not start' });
    await installPageProbes(bare.browser);
    if (look) {
      await bare.browser.execute((wanted) => {
        const surface = document.getElementById('surface');
        Object.assign(surface.style, { width: `${wanted.width}px`, fontFamily: wanted.fontFamily, fontSize: wanted.fontSize, lineHeight: wanted.lineHeight });
      }, look);
    }
    return await run(bare, { pid, startedAt });
  } finally {
    await bare.close().catch(() => {});
  }
}

/** Sets `html` as the bare editor's content: ms from the call to the paint after it. */
export async function openInBare(bare, html) {
  return bare.browser.executeAsync((content, done) => {
    const started = performance.now();
    window.__bareEditor.open(content);
    window.__bench.afterPaint().then((painted) => done(painted === null ? Number.NaN : painted - started));
  }, html);
}
