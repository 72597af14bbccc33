// The host's own GTK dialogs on the test display, answered with the keyboard
// as a writer would: find the dialog's window by its title, then type.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { findWindows, outDir } from './app.mjs';
import { sleep } from './waiting.mjs';


// The window once it is mapped and has taken its first layout.
export async function waitForWindow(title, timeoutMs = 10_000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const [win] = findWindows(title);
    if (win) {
      // Time, not a state: GTK tells no one outside when the dialog has drawn its first
      // frame, and a picture of it to check costs more than this wait.
      await sleep(300);
      return win;
    }
    await sleep(100);
  }
  throw new Error(`no window titled ${title}`);
}

// Keys go through XTEST to the focused window: `{ type: text }` types text,
// any other step is a key name for xdotool ("Return", "ctrl+a"). A character outside
// ASCII is typed through a key remapped for it, which drops characters when they come too fast.
export function keyboard(windowId, ...steps) {
  execFileSync('xdotool', ['windowfocus', '--sync', windowId]);
  for (const step of steps) {
    if (step.type) execFileSync('xdotool', ['type', '--delay', /^[\x20-\x7e]*$/.test(step.type) ? '5' : '80', step.type]);
    else execFileSync('xdotool', ['key', '--delay', '50', step]);
  }
}

// Types `steps` into the dialog titled `title` until it has gone. On a busy display typed keys can
// be lost: a dialog still open after a while gets them again.
async function typeUntilClosed(title, steps, failure) {
  for (let attempt = 0; attempt < 3; attempt += 1) {
    const [dialog] = findWindows(title);
    if (!dialog) return;
    keyboard(dialog.id, ...steps);
    const deadline = Date.now() + 5000 * (attempt + 1);
    while (findWindows(title).length > 0 && Date.now() < deadline) await sleep(100);
  }
  if (findWindows(title).length > 0) throw new Error(failure);
}

// Answers the open save dialog with `path` (replacing the proposed name) and waits until it has gone.
export async function answerSaveDialog(title, path, timeoutMs = 10_000) {
  await waitForWindow(title, timeoutMs);
  await typeUntilClosed(title, ['ctrl+a', { type: path }, 'Return'], `the save dialog did not take ${path}`);
}

// Answers the folder picker titled `title` with `folder`, typed into its location field, and
// waits until the picker has gone.
export async function pickFolder(title, folder) {
  await waitForWindow(title);
  // Keys typed before the chooser has drawn itself can be lost, and on a busy machine xdotool
  // drops some of a long path. Time, as in waitForWindow: the chooser's drawing is not reported.
  await sleep(500);
  await typeUntilClosed(title, ['ctrl+l', 'ctrl+a', { type: `${folder}/` }, 'Return'], `the folder picker did not take ${folder}`);
}

// The whole test display as PNG in e2e/out/ (the web view's own screenshot
// does not show the host's dialogs).
export function screenshotDisplay(name) {
  mkdirSync(outDir, { recursive: true });
  const file = path.join(outDir, `${name}.png`);
  execFileSync('import', ['-window', 'root', file]);
  return file;
}
