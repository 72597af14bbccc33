// Waiting in the tests: for a while, or until a check answers something.
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Polls `check` until it answers a truthy value (answered), or fails naming `what`. */
export async function waitFor(what, check, timeoutMs = 15_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(150);
  }
}

/** Waits until the page has drawn two more frames: what the last step changed is on screen. */
export function nextFrames(browser) {
  return browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
}

/**
 * Whether anything in the page matches `selector`, asked in the page itself: the driver's own
 * lookup fails with a stale reference when it meets the element while the page removes it.
 */
export function isInPage(browser, selector) {
  return browser.execute((css) => document.querySelector(css) !== null, selector);
}

/** Polls until nothing in the page matches `selector`, asked in the page as `isInPage` asks. */
export function waitForGone(browser, what, selector, timeoutMs) {
  return waitFor(what, async () => !(await isInPage(browser, selector)), timeoutMs);
}
