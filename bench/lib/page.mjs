// Probes that run inside the app's page, so that times are taken where the
// writer sees them: performance.now() around the page's own events, bridge
// calls and timers, and "after the next paint" (a frame callback followed by
// a task, which runs once the frame has been handed to the compositor).

// Installed once per page load. Functions only: they go to the page as script text.
function installProbes() {
  if (window.__bench) return false;
  const log = { bridge: [], timers: [], events: [] };
  const eventTime = (event) => (event.timeStamp > 1e12 ? event.timeStamp - performance.timeOrigin : event.timeStamp);

  // Every bridge call with its start and its answer. The host's handler keeps its own
  // postMessage fixed, so the page's handler is replaced by one that logs and passes each call on.
  // The replacement lives on the handlers' namespace object, which the engine would collect and
  // make anew (without it) unless something holds it: window.__bench does.
  const handlers = window.webkit?.messageHandlers;
  const handler = handlers?.tamsel;
  if (handler) {
    const post = handler.postMessage.bind(handler);
    const logged = (message) => {
      const entry = { op: message?.op, query: String(message?.args?.query ?? '').slice(0, 60), start: performance.now(), end: null };
      if (message?.op === 'sync_chapter_file') entry.position = message.args?.position;
      if (message?.op === 'sync_chapter_files') entry.chapters = message.args?.chapters?.length ?? 0;
      // A statement may carry the command the host runs after it (its answer comes with the rows').
      if (message?.args?.then) entry.then = message.args.then.op;
      log.bridge.push(entry);
      const reply = post(message);
      const settle = () => { entry.end = performance.now(); };
      reply.then(settle, settle);
      return reply;
    };
    Object.defineProperty(handlers, 'tamsel', { configurable: true, value: { postMessage: logged } });
  }

  // When each 2-second timer fires (the editor's autosave delay).
  const setTimer = window.setTimeout.bind(window);
  window.setTimeout = /** @type {typeof setTimeout} */ ((callback, delay, ...rest) => {
    if (delay !== 2000 || typeof callback !== 'function') return setTimer(callback, delay, ...rest);
    const entry = { created: performance.now(), fired: null };
    log.timers.push(entry);
    return setTimer((...args) => { entry.fired = performance.now(); return callback(...args); }, delay, ...rest);
  });

  for (const type of ['pointerdown', 'mousedown', 'keydown', 'beforeinput', 'input']) {
    window.addEventListener(type, (event) => log.events.push({ type, at: eventTime(event) }), { capture: true });
  }

  // No frame comes while the window is hidden: then the paint time stays unknown (null).
  const afterPaint = (limitMs = 5000) => new Promise((resolve) => {
    const fallback = setTimeout(() => resolve(null), limitMs);
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => { clearTimeout(fallback); resolve(performance.now()); };
      channel.port2.postMessage(0);
    });
  });

  // Resolves with the time `check()` first answered something (checked at every DOM
  // change), that answer, and the time of the paint after it.
  const when = (check, timeoutMs = 60_000) => new Promise((resolve, reject) => {
    let done = false;
    const finish = (outcome, already) => {
      if (done) return;
      done = true;
      const seen = performance.now();
      observer.disconnect();
      clearInterval(poll);
      clearTimeout(limit);
      afterPaint().then((painted) => resolve({ outcome, seen, painted, already, visibility: document.visibilityState }));
    };
    const test = (already) => { const outcome = check(); if (outcome) finish(outcome, already); };
    const observer = new MutationObserver(() => test(false));
    const poll = setInterval(() => test(false), 50);
    const limit = setTimeout(() => {
      done = true;
      observer.disconnect();
      clearInterval(poll);
      reject(new Error(`timed out after ${timeoutMs} ms (page ${document.visibilityState})`));
    }, timeoutMs);
    observer.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
    test(true);
  });

  const editor = () => document.querySelector('.ProseMirror[contenteditable="true"]');
  const row = (id) => document.querySelector(`[data-chapter-row="${CSS.escape(id)}"]`);
  const LOADING_TEXT = '正在打开你的写作空间';

  // The conditions a figure can wait for; `arm` starts waiting, `armed` is the promise.
  const checks = {
    // The desk shows `probe` in the editor; gives up once the page has stopped
    // loading for `settleMs` without it (no desk, or another library on it).
    desk(probe, settleMs) {
      let idleSince = null;
      return () => {
        if (editor()?.textContent.includes(probe)) return 'desk';
        if (document.getElementById('root')?.textContent.includes(LOADING_TEXT)) { idleSince = null; return null; }
        idleSince ??= performance.now();
        if (performance.now() - idleSince < settleMs) return null;
        return editor() ? 'other-text' : 'no-editor';
      };
    },
    editorText: (text) => () => (editor()?.textContent.includes(text) ? 'shown' : null),
    editorChange() {
      let changed = false;
      const observer = new MutationObserver(() => { changed = true; observer.disconnect(); });
      observer.observe(editor(), { subtree: true, childList: true, characterData: true });
      return () => (changed ? 'changed' : null);
    },
    // The story search shows what it found for `query` (the results carry the query they answer).
    searchShows: (query) => () =>
      (document.querySelector('[data-search-query]')?.getAttribute('data-search-query') === query ? 'shown' : null),
    rowBefore: (first, second) => () => {
      const a = row(first);
      const b = row(second);
      return a && b && a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? 'moved' : null;
    },
  };
  const arm = (kind, args, timeoutMs) => {
    window.__bench.armed = when(checks[kind](...args), timeoutMs);
    window.__bench.armed.catch(() => {});
  };

  window.__bench = { log, afterPaint, when, arm, armed: null, handlers };
  return true;
}

export async function installPageProbes(browser) {
  return browser.execute(installProbes);
}

export const EDITOR = '.ProseMirror[contenteditable="true"]';

/** What the page shows: the editor, the directory, the loading screen. */
export async function deskState(browser) {
  return browser.execute((editorSelector) => ({
    editor: Boolean(document.querySelector(editorSelector)),
    directory: Boolean(document.querySelector('[data-chapter-row]')),
    text: document.body.innerText.slice(0, 400),
  }), EDITOR);
}

/** Starts waiting in the page for one of its checks (see installProbes); `settle` gets the outcome. */
export async function arm(browser, kind, args = [], timeoutMs = 60_000) {
  await browser.execute((k, a, t) => window.__bench.arm(k, a, t), kind, args, timeoutMs);
}

/**
 * The armed wait's outcome and page times: {outcome, seen, painted, already}.
 * @param {WebdriverIO.Browser} browser
 * @param {(round: number) => Promise<void>} [onPending]
 */
export async function settle(browser, onPending = async () => {}) {
  // Asked in short rounds: one long request would meet the driver connection's own time-out.
  for (let round = 1; ; round += 1) {
    const reply = await browser.executeAsync((done) => {
      const round = setTimeout(() => done({ pending: true }), 5000);
      window.__bench.armed.then(
        (times) => { clearTimeout(round); done({ times }); },
        (error) => { clearTimeout(round); done({ error: String(error?.message ?? error) }); },
      );
    });
    if (reply.error) throw new Error(reply.error);
    if (!reply.pending) return { ...reply.times, painted: reply.times.painted ?? Number.NaN };
    await onPending(round);
  }
}

/**
 * Waits for the desk to show `probe` in the editor: {outcome: desk | no-editor | other-text, ...times}.
 * @param {WebdriverIO.Browser} browser
 * @param {string} probe
 * @param {number} [timeoutMs]
 * @param {(line: string) => void} [log]
 */
export async function awaitDesk(browser, probe, timeoutMs = 120_000, log = () => {}) {
  await arm(browser, 'desk', [probe, 3000], timeoutMs);
  // Every 20 s of waiting, a note of what the page is doing.
  return settle(browser, async (round) => {
    if (round % 4 === 0) log(`still waiting for the desk: ${JSON.stringify(await bridgeActivity(browser))}`);
  });
}

/** What the bridge has done so far: calls, the ones unanswered, the latest answer's age, and the page's text. */
export async function bridgeActivity(browser) {
  return browser.execute(() => {
    const { bridge } = window.__bench.log;
    const now = performance.now();
    const answered = bridge.filter((entry) => entry.end !== null);
    return {
      calls: bridge.length,
      pending: bridge.filter((entry) => entry.end === null).map((entry) => `${entry.op} ${entry.query}`.trim()).slice(0, 3),
      lastAnswerAgoMs: answered.length ? Math.round(now - Math.max(...answered.map((entry) => entry.end))) : null,
      text: document.getElementById('root')?.textContent.slice(0, 80),
    };
  });
}

/** The page's clock: its navigation start as wall-clock ms, and its timings. */
export async function pageClock(browser) {
  return browser.execute(() => {
    const navigation = /** @type {PerformanceNavigationTiming} */ (performance.getEntriesByType('navigation')[0]);
    const paint = performance.getEntriesByType('paint').find((entry) => entry.name === 'first-contentful-paint');
    return {
      origin: performance.timeOrigin,
      domContentLoaded: navigation?.domContentLoadedEventEnd ?? null,
      firstPaint: paint?.startTime ?? null,
      now: performance.now(),
    };
  });
}

/**
 * What the bridge alone costs: `trips` statements posted one after another through the page's own
 * handler, as the repository posts them, each carrying `text` as its one value and answered at once
 * by the host (`SELECT length($1)`: no write, no file). Answers the ms of one trip, their mean
 * (the page's clock has a resolution of about a millisecond).
 */
export async function bridgeTrip(browser, text, trips) {
  const reply = await browser.executeAsync(async (value, count, done) => {
    const handler = window.webkit.messageHandlers.tamsel;
    const args = { db: 'sqlite:tamsel.db', query: 'SELECT length($1) AS n', values: [value] };
    const started = performance.now();
    let answer = '';
    for (let i = 0; i < count; i += 1) answer = await handler.postMessage({ op: 'plugin:sql|select', args });
    done({ ms: (performance.now() - started) / count, answer: String(answer) });
  }, text, trips);
  // A refused statement is answered as quickly: only a trip that came back with the row counts.
  if (!reply.answer.includes(`"n":${[...text].length}`)) throw new Error(`the host did not answer the statement: ${reply.answer.slice(0, 120)}`);
  return reply.ms;
}

export async function readLog(browser) {
  return browser.execute(() => window.__bench.log);
}

export async function clearLog(browser) {
  await browser.execute(() => {
    const { log } = window.__bench;
    log.bridge.length = 0;
    log.timers.length = 0;
    log.events.length = 0;
  });
}
