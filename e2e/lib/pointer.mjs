// A real pointer on the test display, moved with xdotool: the web view's own drag and drop.
// The pauses here are time, not states: they are the pace of a hand, as the web view drops
// motions that come faster and starts a drag only after the pointer has moved for a while.
import { execFileSync } from 'node:child_process';
import { findWindows } from './app.mjs';
import { sleep } from './waiting.mjs';

const xdotool = (...args) => execFileSync('xdotool', args.map(String));

/**
 * The screen point at the centre of an element of the app's window.
 * @returns {Promise<[number, number]>}
 */
async function centreOf(browser, win, element) {
  const rect = await browser.getElementRect(element.elementId);
  return [Math.round(win.x + rect.x + rect.width / 2), Math.round(win.y + rect.y + rect.height / 2)];
}

/** Presses the left button at (fx, fy) and moves the pointer to (tx, ty) in `steps` steps. */
async function pressAndMove([fx, fy], [tx, ty], steps) {
  xdotool('mousemove', fx, fy);
  await sleep(100);
  xdotool('mousedown', 1);
  // Small steps first: the drag starts only after the pointer has moved a little.
  for (let step = 1; step <= 5; step += 1) {
    xdotool('mousemove', fx, fy + step * 2);
    await sleep(60);
  }
  for (let step = 1; step <= steps; step += 1) {
    xdotool('mousemove', fx + Math.round(((tx - fx) * step) / steps), fy + 10 + Math.round(((ty - fy - 10) * step) / steps));
    await sleep(50);
  }
}

/**
 * Starts a drag of the element `from` with the left button and holds the pointer still at
 * (`x`, `y`) of the page for `holdMs`; answers the function that lets the button go.
 */
export async function dragAndHold(browser, from, x, y, holdMs) {
  const [win] = findWindows('塔姆塞');
  const target = /** @type {[number, number]} */ ([Math.round(win.x + x), Math.round(win.y + y)]);
  await pressAndMove(await centreOf(browser, win, from), target, 10);
  // Small moves on the spot keep the web view telling the page where the pointer is.
  for (let held = 0; held < holdMs; held += 100) {
    xdotool('mousemove', target[0], target[1] + (held % 200 === 0 ? 1 : 0));
    await sleep(100);
  }
  return async () => {
    xdotool('mouseup', 1);
    // The drop reaches the page through the X server and the web view; nothing reports it.
    await sleep(200);
  };
}

/** Drags the element `from` onto the element `to` with the left button. */
export async function dragWithMouse(browser, from, to) {
  const [win] = findWindows('塔姆塞');
  const start = await centreOf(browser, win, from);
  const [tx, ty] = await centreOf(browser, win, to);
  await pressAndMove(start, [tx, ty], 20);
  // The web view drops a motion that comes while it still answers the last one; a few small
  // moves on the target make sure its last answer is about the target.
  for (const dy of [1, 0, 1, 0]) {
    xdotool('mousemove', tx, ty + dy);
    await sleep(80);
  }
  await sleep(150);
  xdotool('mouseup', 1);
}
