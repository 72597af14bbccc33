// The desktop shell around the page: window, embedded files, policy,
// storage, bridge and host operations.
import assert from 'node:assert/strict';
import { afterAll, test } from '../lib/harness.mjs';
import { findWindows, screenSize, startApp, windowProperties } from '../lib/app.mjs';
import { pagePicture } from '../lib/desk.mjs';
import { sleep, waitFor } from '../lib/waiting.mjs';

const app = await startApp();
afterAll(() => app.close());

test('the window is 1200 × 800, centred, titled 塔姆塞, at least 980 × 680, with an icon and the application id', async () => {
  const windows = findWindows('塔姆塞');
  assert.equal(windows.length, 1, 'exactly one window titled 塔姆塞');
  const [win] = windows;
  assert.equal(win.width, 1200);
  assert.equal(win.height, 800);
  const screen = screenSize();
  assert.equal(win.x, (screen.width - 1200) / 2);
  assert.equal(win.y, (screen.height - 800) / 2);
  const props = windowProperties(win.id);
  assert.match(props, /_NET_WM_NAME\(UTF8_STRING\) = "塔姆塞"/);
  // What a launcher's StartupWMClass and a dock match the window by.
  assert.match(props, /WM_CLASS\(STRING\) = "com.tamsel.writer.cn", "com.tamsel.writer.cn"/);
  assert.match(props, /_GTK_APPLICATION_ID\(UTF8_STRING\) = "com.tamsel.writer.cn"/);
  assert.match(props, /program specified minimum size: 980 by 680/);
  assert.match(props, /_NET_WM_ICON\(CARDINAL\) =/);
});

test('the page of the embedded front end is loaded', async () => {
  assert.equal(await app.browser.getUrl(), 'tamsel://app/index.html');
  const title = await app.browser.getTitle();
  assert.ok(title.includes('塔姆塞'), `title ${title}`);
  // Module scripts run only when served with their JavaScript content type.
  const state = await app.browser.execute(() => ({
    modules: document.querySelectorAll('script[type="module"]').length,
    rendered: (document.getElementById('root')?.childElementCount ?? 0) > 0,
  }));
  if (state.modules > 0) assert.ok(state.rendered, 'the front end rendered into #root');
  await app.browser.waitUntil(
    () => app.browser.execute(() => [...document.images].every((img) => img.complete) && document.fonts.status === 'loaded'),
    { timeout: 10_000, interval: 100 },
  );
  await pagePicture(app, 'main-page');
});

test('unknown paths answer 404 and known ones load', async () => {
  const result = await app.browser.executeAsync((done) => {
    const probe = (src) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve('loaded');
      img.onerror = () => resolve('failed');
      img.src = src;
    });
    const icon = document.querySelector('link[rel="icon"]')?.getAttribute('href');
    Promise.all([probe('/no-such-file.png'), icon ? probe(icon) : 'loaded']).then(done);
  });
  assert.deepEqual(result, ['failed', 'loaded']);
});

test('a request to an outside address is blocked by the page policy', async () => {
  const result = await app.browser.executeAsync((done) => {
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
    fetch('https://example.com/')
      .then(() => 'fetched', (error) => `refused: ${error.name}`)
      .then((outcome) => setTimeout(() => done({ outcome, violations }), 200));
  });
  assert.match(result.outcome, /^refused/);
  assert.ok(result.violations.some((d) => d.startsWith('connect-src')), JSON.stringify(result.violations));
});

test('an unknown command and a refused operation answer errors', async () => {
  assert.deepEqual(await app.call('no_such_command', {}), { ok: false, error: 'Command no_such_command not found' });
  for (const op of ['plugin:dialog|message', 'plugin:fs|read_file', 'plugin:shell|execute']) {
    const reply = await app.call(op, {});
    assert.equal(reply.ok, false, op);
    assert.match(reply.error, /不允许调用宿主操作/, op);
  }
  const notProvided = await app.call('plugin:menu|new', {});
  assert.equal(notProvided.ok, false);
  const malformed = await app.browser.executeAsync((done) => {
    window.webkit.messageHandlers.tamsel.postMessage('just text').then(done, (e) => done(String(e)));
  });
  assert.equal(JSON.parse(malformed).ok, false);
});

test('an own command is answered by its handler', async () => {
  const reply = await app.call('sync_chapter_file', { folderName: 'x' });
  assert.equal(reply.ok, false);
  assert.match(String(reply.error), /novelName/);
});

test('the app name and version come from the host', async () => {
  assert.equal(await app.value('plugin:app|name'), '塔姆塞');
  assert.equal(await app.value('plugin:app|version'), '1.0.5');
});

test('SQL: $2 before $1 binds by number, rows come keyed by column or alias', async () => {
  const db = await app.value('plugin:sql|load', { db: 'sqlite:tamsel.db' });
  assert.equal(db, 'sqlite:tamsel.db');
  const done = await app.value('plugin:sql|execute', {
    db, query: 'INSERT INTO settings (key, value) VALUES ($2, $1)', values: ['the value', 'e2e-key'],
  });
  assert.equal(done.rowsAffected, 1);
  assert.equal(typeof done.lastInsertId, 'number');
  const rows = await app.value('plugin:sql|select', {
    db, query: 'SELECT value AS v, key FROM settings WHERE key = $1', values: ['e2e-key'],
  });
  assert.deepEqual(rows, [{ v: 'the value', key: 'e2e-key' }]);
});

test('SQL: other databases, ATTACH and extension loading are refused', async () => {
  assert.equal((await app.call('plugin:sql|load', { db: 'sqlite:other.db' })).ok, false);
  const db = 'sqlite:tamsel.db';
  const attach = await app.call('plugin:sql|execute', { db, query: "ATTACH DATABASE '/tmp/x.db' AS x", values: [] });
  assert.equal(attach.ok, false);
  const ext = await app.call('plugin:sql|select', { db, query: "SELECT load_extension('/tmp/x.so')", values: [] });
  assert.equal(ext.ok, false);
});

test('SQL: a lone surrogate reaches the host as U+FFFD', async () => {
  const db = 'sqlite:tamsel.db';
  const reply = await app.browser.executeAsync((done) => {
    const post = (op, args) => window.webkit.messageHandlers.tamsel.postMessage({ op, args }).then(JSON.parse);
    post('plugin:sql|execute', {
      db: 'sqlite:tamsel.db', query: 'INSERT OR REPLACE INTO settings (key, value) VALUES ($1, $2)',
      values: ['e2e-surrogate', 'a\ud800b'],
    }).then(done, (e) => done(String(e)));
  });
  assert.equal(reply.ok, true, JSON.stringify(reply));
  const rows = await app.value('plugin:sql|select', { db, query: "SELECT value FROM settings WHERE key = 'e2e-surrogate'" });
  assert.equal(rows[0].value, 'a\ufffdb');
});

test('SQL: a transaction left open is rolled back when the page reloads', async () => {
  const db = await app.value('plugin:sql|load', { db: 'sqlite:tamsel.db' });
  await app.value('plugin:sql|execute', { db, query: 'BEGIN IMMEDIATE' });
  await app.value('plugin:sql|execute', { db, query: "INSERT INTO settings (key, value) VALUES ('e2e-open', '1')" });
  await app.browser.refresh();
  await app.waitForPage();
  // The reloaded page opens the library itself (a load rolls back what is open);
  // the desk shows once it has, so the page's load cannot fall between the test's
  // own statements below.
  await app.browser.waitUntil(
    () => app.browser.execute(() => Boolean(document.querySelector('.ProseMirror.tamsel-editor'))),
    { timeout: 30_000, interval: 100, timeoutMsg: 'the writing desk did not open after the reload' },
  );
  await app.value('plugin:sql|load', { db });
  const rows = await app.value('plugin:sql|select', { db, query: "SELECT * FROM settings WHERE key = 'e2e-open'" });
  assert.deepEqual(rows, []);
  // and the connection takes new work
  await app.value('plugin:sql|execute', { db, query: 'BEGIN IMMEDIATE' });
  await app.value('plugin:sql|execute', { db, query: 'COMMIT' });
});

test('write_file refuses a path the save dialog did not return', async () => {
  const target = `${app.home}/not-chosen.txt`;
  const reply = await app.call('plugin:fs|write_file', { path: target, contents: btoa('hello') });
  assert.equal(reply.ok, false);
  assert.match(reply.error, /保存对话框/);
});

test('links: _blank, Ctrl-click and links out of the app go to the system handler, other schemes stay put', async () => {
  await app.browser.execute(() => {
    const add = (id, href, target) => {
      const a = document.createElement('a');
      a.id = id; a.href = href; a.textContent = id;
      if (target) a.target = target;
      a.style.cssText = 'position:fixed;left:10px;z-index:99999;display:block;padding:4px;background:#fff';
      a.style.top = `${10 + document.querySelectorAll('a[id^="e2e-"]').length * 30}px`;
      document.body.appendChild(a);
    };
    add('e2e-blank', 'https://example.com/blank', '_blank');
    add('e2e-mail', 'mailto:writer@example.com', '_blank');
    add('e2e-ctrl', 'https://example.com/ctrl');
    add('e2e-file', 'file:///etc/passwd', '_blank');
    add('e2e-plain', 'https://example.com/plain');
  });
  await app.browser.$('#e2e-blank').click();
  await app.browser.$('#e2e-mail').click();
  await app.browser.$('#e2e-file').click();
  // A plain link would take the window away: the shell hands it over instead.
  await app.browser.$('#e2e-plain').click();
  await app.browser.execute(() => {
    document.getElementById('e2e-ctrl').dispatchEvent(
      new MouseEvent('click', { bubbles: true, cancelable: true, ctrlKey: true, button: 0 }));
  });
  await waitFor('four links handed over', () => app.openedUrls().length >= 4, 5000).catch(() => undefined);
  // Time, not a state: the file: link must not follow the others.
  await sleep(300);
  assert.deepEqual(app.openedUrls().sort(), [
    'https://example.com/blank', 'https://example.com/ctrl', 'https://example.com/plain', 'mailto:writer@example.com',
  ]);
  assert.equal(await app.browser.getUrl(), 'tamsel://app/index.html');
});

test('open_url refuses other schemes', async () => {
  const reply = await app.call('plugin:opener|open_url', { url: 'file:///etc/passwd' });
  assert.equal(reply.ok, false);
});

test('navigation away from the app is refused', async () => {
  await app.browser.execute(() => { window.location.href = 'https://example.com/away'; });
  // Time, not a state: a refused navigation leaves nothing behind to wait for.
  await sleep(500);
  assert.equal(await app.browser.getUrl(), 'tamsel://app/index.html');
});

// Without a window manager on the test display the above-state is not
// observable on the window; the call itself and its argument check are.
test('set_always_on_top takes a boolean value', async () => {
  assert.deepEqual(await app.call('plugin:window|set_always_on_top', { value: true }), { ok: true, value: null });
  assert.deepEqual(await app.call('plugin:window|set_always_on_top', { value: false }), { ok: true, value: null });
  assert.equal((await app.call('plugin:window|set_always_on_top', {})).ok, false);
  assert.equal(findWindows('塔姆塞').length, 1);
});

test('sessionStorage survives a page reload', async () => {
  await app.browser.execute(() => sessionStorage.setItem('tamsel-e2e-reload', '会话'));
  await app.browser.refresh();
  await app.waitForPage();
  assert.equal(await app.browser.execute(() => sessionStorage.getItem('tamsel-e2e-reload')), '会话');
});

test('localStorage and IndexedDB survive a restart', async () => {
  await app.browser.executeAsync((done) => {
    localStorage.setItem('tamsel-e2e-local', '本地存储');
    sessionStorage.setItem('tamsel-e2e-session', 'x');
    const open = indexedDB.open('tamsel-e2e', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('things');
    open.onsuccess = () => {
      const tx = open.result.transaction('things', 'readwrite');
      tx.objectStore('things').put({ words: 42 }, 'today');
      tx.oncomplete = () => { open.result.close(); done(); };
    };
  });
  await app.restart();
  const after = await app.browser.executeAsync((done) => {
    const local = localStorage.getItem('tamsel-e2e-local');
    const session = sessionStorage.getItem('tamsel-e2e-session');
    const open = indexedDB.open('tamsel-e2e', 1);
    open.onsuccess = () => {
      const get = open.result.transaction('things').objectStore('things').get('today');
      get.onsuccess = () => done({ local, session, stored: get.result ?? null });
      get.onerror = () => done({ local, session, stored: 'error' });
    };
    open.onerror = () => done({ local, session, stored: 'no database' });
  });
  // sessionStorage is the app session's own (the bookshelf opens once per start): it lasts
  // through reloads, not restarts.
  assert.deepEqual(after, { local: '本地存储', session: null, stored: { words: 42 } });
}, { timeoutMs: 90_000 });
