// A real pointer on the test display, moved with xdotool: the web view's own drag and drop.
import { execFileSync } from 'node:child_process';
import { findWindows } from './app.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const xdotool = (...args) => execFileSync('xdotool', args.map(String));

/**
 * Starts a drag of the element `from` with the left button and holds the pointer still at
 * (`x`, `y`) of the page for `holdMs`; answers the function that lets the button go.
 */
export async function dragAndHold(browser, from, x, y, holdMs) {
  const [win] = findWindows('塔姆塞');
  const rect = await browser.getElementRect(from.elementId);
  const [fx, fy] = [Math.round(win.x + rect.x + rect.width / 2), Math.round(win.y + rect.y + rect.height / 2)];
  const [tx, ty] = [Math.round(win.x + x), Math.round(win.y + y)];
  xdotool('mousemove', fx, fy);
  await sleep(100);
  xdotool('mousedown', 1);
  for (let step = 1; step <= 5; step += 1) {
    xdotool('mousemove', fx, fy + step * 2);
    await sleep(60);
  }
  for (let step = 1; step <= 10; step += 1) {
    xdotool('mousemove', fx + Math.round(((tx - fx) * step) / 10), fy + 10 + Math.round(((ty - fy - 10) * step) / 10));
    await sleep(50);
  }
  // Small moves on the spot keep the web view telling the page where the pointer is.
  for (let held = 0; held < holdMs; held += 100) {
    xdotool('mousemove', tx, ty + (held % 200 === 0 ? 1 : 0));
    await sleep(100);
  }
  return async () => {
    xdotool('mouseup', 1);
    await sleep(200);
  };
}

/** Drags the element `from` onto the element `to` with the left button. */
export async function dragWithMouse(browser, from, to) {
  const [win] = findWindows('塔姆塞');
  const centre = async (element) => {
    const rect = await browser.getElementRect(element.elementId);
    return [Math.round(win.x + rect.x + rect.width / 2), Math.round(win.y + rect.y + rect.height / 2)];
  };
  const [fx, fy] = await centre(from);
  const [tx, ty] = await centre(to);
  xdotool('mousemove', fx, fy);
  await sleep(100);
  xdotool('mousedown', 1);
  // Small steps first: the drag starts only after the pointer has moved a little.
  for (let step = 1; step <= 5; step += 1) {
    xdotool('mousemove', fx, fy + step * 2);
    await sleep(60);
  }
  for (let step = 1; step <= 20; step += 1) {
    xdotool('mousemove', fx + Math.round(((tx - fx) * step) / 20), fy + 10 + Math.round(((ty - fy - 10) * step) / 20));
    await sleep(50);
  }
  // The web view drops a motion that comes while it still answers the last one; a few small
  // moves on the target make sure its last answer is about the target.
  for (const dy of [1, 0, 1, 0]) {
    xdotool('mousemove', tx, ty + dy);
    await sleep(80);
  }
  await sleep(150);
  xdotool('mouseup', 1);
}
