// Driving the writing desk like a writer: real clicks and keys through the
// driver, with the times taken in the page from the input events themselves.
import { arm, awaitDesk, clearLog, EDITOR, readLog, settle } from './page.mjs';
import { sleep } from '../../e2e/lib/waiting.mjs';
import { errorText } from './figures.mjs';

export const probeOf = (chapter) => chapter.firstParagraph.slice(0, 24);

/**
 * Why a desk figure cannot be measured, or null when the desk shows the seeded
 * novel. `ended()` tells whether the app process is gone (a crash).
 */
export async function openDesk(app, chapter, { log = () => {}, ended = () => false } = {}) {
  try {
    const desk = await awaitDesk(app.browser, probeOf(chapter), 120_000, log);
    if (desk.outcome === 'desk') return null;
    return desk.outcome === 'no-editor' ? 'desk not built' : 'the desk does not show the seeded novel: SQLite repository not in use';
  } catch (error) {
    return ended() ? `the app ended (crashed) while opening the novel: ${errorText(error)}` : `no desk: ${errorText(error)}`;
  }
}

// Marks one element for the driver to click: `find` runs in the page and answers an
// element or null. It goes in as script text (the page's policy allows no eval).
async function markTarget(browser, find, ...args) {
  return browser.execute(`
    for (const old of document.querySelectorAll('[data-bench-target]')) old.removeAttribute('data-bench-target');
    const element = (${find.toString()})(...arguments);
    if (!element) return false;
    element.setAttribute('data-bench-target', '');
    return true;`, ...args);
}

async function clickTarget(browser) {
  await browser.$('[data-bench-target]').click();
}

/** The page time of the press that started the latest action (pointer or mouse down). */
export function pressTime(log) {
  const press = log.events.find((event) => event.type === 'pointerdown' || event.type === 'mousedown');
  return press ? press.at : Number.NaN;
}

const findRowOpener = (id, title) => {
  const row = document.querySelector(`[data-chapter-row="${CSS.escape(id)}"]`);
  return row ? [...row.querySelectorAll('button')].find((b) => !b.hasAttribute('aria-label') && b.textContent.includes(title)) ?? null : null;
};

/**
 * Scrolls the directory until the chapter's row is built and in view, as a writer scrolls a long
 * directory (it builds only the rows near what is on screen).
 */
async function revealRow(browser, id) {
  const found = await browser.executeAsync((chapterId, done) => {
    const sidebar = document.querySelector('[data-directory-sidebar]');
    const row = () => document.querySelector(`[data-chapter-row="${CSS.escape(chapterId)}"]`);
    const frames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    (async () => {
      if (!sidebar) return false;
      for (let top = 0; !row() && top <= sidebar.scrollHeight; top += sidebar.clientHeight * 0.8) {
        sidebar.scrollTop = top;
        await frames();
      }
      row()?.scrollIntoView({ block: 'center' });
      await frames();
      return Boolean(row());
    })().then(done, () => done(false));
  }, id);
  if (!found) throw new Error('no directory row for the chapter');
}

/** Opens `chapter` from the directory; answers the ms from the press to the painted text, or throws. */
export async function switchTo(app, chapter) {
  await revealRow(app.browser, chapter.id);
  if (!(await markTarget(app.browser, findRowOpener, chapter.id, chapter.title))) throw new Error('no directory row for the chapter');
  await clearLog(app.browser);
  await arm(app.browser, 'editorText', [probeOf(chapter)], 30_000);
  await clickTarget(app.browser);
  const times = await settle(app.browser);
  return times.painted - pressTime(await readLog(app.browser));
}

export async function directoryShown(app) {
  return app.browser.execute(() => Boolean(document.querySelector('[data-chapter-row]')));
}

/** Puts the caret at the end of the open chapter. */
export async function caretToEnd(app) {
  // A click focuses the editor like a writer would; when something covers it, focus it from the page.
  await app.browser.$(EDITOR).click().catch(() => app.browser.execute((selector) => document.querySelector(selector)?.focus(), EDITOR));
  await app.browser.keys(['Control', 'End']);
  await sleep(200);
}

/** One key into the editor: ms from its keydown to the paint after the editor changed. */
export async function keystroke(app, key) {
  await clearLog(app.browser);
  await arm(app.browser, 'editorChange', [], 10_000);
  await app.browser.keys(key);
  const times = await settle(app.browser);
  const keydown = (await readLog(app.browser)).events.find((event) => event.type === 'keydown');
  return times.painted - (keydown?.at ?? Number.NaN);
}

const findRowMenuButton = (id) => document.querySelector(`[data-chapter-row="${CSS.escape(id)}"] button[aria-label$="的更多操作"]`);
const findMenuItem = (id, label) => {
  const items = (root) => [...root.querySelectorAll('[role="menuitem"]')].find((item) => item.textContent.trim() === label) ?? null;
  const row = document.querySelector(`[data-chapter-row="${CSS.escape(id)}"]`);
  return (row && items(row)) ?? items(document);
};

/**
 * Moves `chapter` one place up or down through its row menu. Answers the ms from
 * the press to the directory painted in the new order (`shown`) and to the
 * structure saved with its mirror (`saved`, the answer of the last mirror command),
 * and the mirror's renumbering itself (`mirror`: from its first file command sent to
 * the answer of the last, with `files` the chapters whose file it synced).
 */
export async function moveOnePlace(app, chapter, neighbour, direction, timeoutMs = 120_000) {
  await revealRow(app.browser, chapter.id);
  if (!(await markTarget(app.browser, findRowMenuButton, chapter.id))) throw new Error('no row menu for the chapter');
  await clickTarget(app.browser);
  const label = direction === 'up' ? '上移' : '下移';
  if (!(await markTarget(app.browser, findMenuItem, chapter.id, label))) throw new Error(`no “${label}” in the row menu`);
  await clearLog(app.browser);
  const order = direction === 'up' ? [chapter.id, neighbour.id] : [neighbour.id, chapter.id];
  await arm(app.browser, 'rowBefore', order, timeoutMs);
  await clickTarget(app.browser);
  const times = await settle(app.browser);
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const log = await readLog(app.browser);
    const pressed = pressTime(log);
    const prune = log.bridge.find((entry) => entry.op === 'prune_chapter_files' && entry.end !== null);
    if (prune) {
      const syncs = log.bridge.filter((entry) => entry.op === 'sync_chapter_files' && entry.start >= pressed && entry.start <= prune.start);
      const mirrorStart = Math.min(prune.start, ...syncs.map((entry) => entry.start));
      const files = syncs.reduce((sum, entry) => sum + (entry.chapters ?? 0), 0);
      return { shown: times.painted - pressed, saved: prune.end - pressed, mirror: prune.end - mirrorStart, files };
    }
    if (Date.now() > deadline) throw new Error('the structure save did not finish');
    await sleep(100);
  }
}

/**
 * Types `marker` at the caret and waits for the autosave. Answers the ms from
 * the editor's 2-second timer firing to the later of the chapter row's upsert
 * and the chapter file's mirror command answering (written and renamed).
 */
export async function autosaveRoundTrip(app, marker, timeoutMs = 30_000) {
  await clearLog(app.browser);
  await app.browser.keys(marker);
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const log = await readLog(app.browser);
    const typed = log.events.filter((event) => event.type === 'input' || event.type === 'keydown').at(-1)?.at ?? 0;
    const fired = log.timers.find((timer) => timer.fired !== null && timer.fired >= typed)?.fired;
    const after = (entry) => fired !== undefined && entry.start >= fired && entry.end !== null;
    const upsert = log.bridge.find((entry) => after(entry) && entry.query.startsWith('INSERT INTO chapters'));
    const mirror = log.bridge.find((entry) => after(entry) && (entry.op === 'sync_chapter_file' || entry.then === 'sync_chapter_file'));
    if (upsert && mirror) return Math.max(upsert.end, mirror.end) - fired;
    if (Date.now() > deadline) throw new Error(fired === undefined ? 'no 2-second save timer fired' : 'the chapter save did not finish');
    await sleep(100);
  }
}
