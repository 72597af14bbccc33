// Helpers for tests of the writing desk: waiting for it, and pictures of the window.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { findWindows, outDir } from './app.mjs';
import { sqlText, waitForRows } from './files.mjs';
import { sleep } from './waiting.mjs';

export const EDITOR_SELECTOR = '.ProseMirror.tamsel-editor[contenteditable="true"]';

export async function waitForDesk(app, timeout = 20_000) {
  await app.browser.waitUntil(
    () => app.browser.execute((selector) => Boolean(document.querySelector(selector)), EDITOR_SELECTOR),
    { timeout, interval: 100, timeoutMsg: 'the writing desk did not open' },
  );
}

/** Waits until a chapter in the app's tamsel.db holds `text`: the autosave has written it. */
export function waitForSavedText(app, text, timeoutMs = 20_000) {
  return waitForRows(`a chapter in tamsel.db holding "${text}"`, path.join(app.dataDir, 'tamsel.db'),
    `SELECT 1 FROM chapters WHERE instr(content, ${sqlText(text)}) > 0 LIMIT 1`, timeoutMs);
}

// The window as the display shows it (the driver's own screenshots leave out decoded images).
// The display can lag behind the page, so the picture is taken again until two in a row agree.
export async function windowPicture(name) {
  mkdirSync(outDir, { recursive: true });
  const [win] = findWindows('塔姆塞');
  assert.ok(win, 'the window is open');
  const file = path.join(outDir, `${name}.png`);
  let previous = null;
  for (let attempt = 0; attempt < 15; attempt += 1) {
    await sleep(300);
    execFileSync('import', ['-window', win.id, file]);
    const picture = readFileSync(file);
    if (previous && picture.equals(previous)) return file;
    previous = picture;
  }
  throw new Error(`the window did not settle for the picture ${name}`);
}

// The page as the web view last drew it, once two more frames have been drawn; images that
// decode asynchronously may be missing (windowPicture shows them).
export async function pagePicture(app, name) {
  await app.browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 50))));
  return app.screenshot(name);
}
