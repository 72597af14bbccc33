// Key to screen where the writer sees it: keys pressed at the X server and the time until the
// editor's part of the screen shows them (bench/key_to_screen.c), for the app and its references.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { median } from './figures.mjs';

const run = promisify(execFile);
export const KEY_TO_SCREEN_SAMPLES = 30;
const GAP_MS = 250; // between one key's change and the next key, as a writer's steady typing

/**
 * Where the editor shows in the page: its box cut down to the panes that scroll it and to the
 * window, in CSS pixels (one to a screen pixel on the virtual display).
 */
export function editorRegion(browser) {
  return browser.execute(() => {
    const editor = document.querySelector('.ProseMirror[contenteditable="true"]');
    if (!editor) return null;
    let { left, top, right, bottom } = editor.getBoundingClientRect();
    for (let box = editor.parentElement; box; box = box.parentElement) {
      const style = getComputedStyle(box);
      if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
      const clip = box.getBoundingClientRect();
      left = Math.max(left, clip.left);
      top = Math.max(top, clip.top);
      right = Math.min(right, clip.right);
      bottom = Math.min(bottom, clip.bottom);
    }
    left = Math.max(0, Math.ceil(left));
    top = Math.max(0, Math.ceil(top));
    right = Math.min(window.innerWidth, Math.floor(right));
    bottom = Math.min(window.innerHeight, Math.floor(bottom));
    return right > left && bottom > top ? { x: left, y: top, width: right - left, height: bottom - top } : null;
  });
}

/** The one window titled `title` on the display: {id, x, y, width, height} (the largest, if several). */
export function windowTitled(ctx, title) {
  const [window] = ctx.harness.findWindows(title).sort((a, b) => b.width * b.height - a.width * a.height);
  if (!window) throw new Error(`no window “${title}” on the display`);
  return window;
}

/**
 * Presses a key into the window titled `title` and times each until `region` (in the window's
 * coordinates) changes on screen. Answers {samples: [ms], missed}: missed keys showed nothing in 2 s.
 */
export async function keyToScreen(ctx, title, region) {
  if (!ctx.keyToScreenBinary) throw new Error('the key-to-screen tool was not built');
  if (!region) throw new Error('no editor region on screen');
  const window = windowTitled(ctx, title);
  const rect = [window.x + region.x, window.y + region.y, region.width, region.height].join(',');
  const { stdout } = await run(ctx.keyToScreenBinary,
    ['--window', window.id, '--rect', rect, '--samples', String(KEY_TO_SCREEN_SAMPLES), '--gap', String(GAP_MS)], { timeout: 180_000 });
  return JSON.parse(stdout);
}

/** The note of a key-to-screen row: what was measured, what the screen redrew a key, and keys that never showed. */
export function keyToScreenNote(result, what) {
  const missed = result.missed ? `; ${result.missed} keys showed no change in 2 s` : '';
  const painted = `${Math.round(median(result.painted ?? []) / 1000).toLocaleString('en-US')} k pixels redrawn a key (median, the ${GAP_MS} ms after it included)`;
  return `XTest key press to the first X damage after which ${what} differs (a caret blink does not count); ${painted}${missed}`;
}
