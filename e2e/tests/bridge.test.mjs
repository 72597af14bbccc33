// Bad input over the bridge, on the real app: every call is answered, none
// ends the app, and only the app's own page is answered at all.
import assert from 'node:assert/strict';
import { afterAll, test } from '../lib/harness.mjs';
import { appProcesses, startApp } from '../lib/app.mjs';

const app = await startApp();
afterAll(() => app.close());

async function assertAlive(what) {
  assert.ok(appProcesses(app.home).length > 0, `the app ended after ${what}`);
  assert.equal(await app.value('plugin:app|name'), '塔姆塞', `the app does not answer after ${what}`);
}

// Values of the wrong kind for each kind of argument (null only where the key is required).
const wrongValues = {
  text: [null, 5, true, {}, []],
  optionalText: [5, false, { a: 1 }],
  integer: [null, '12', 2.5, 2 ** 64, {}],
  boolean: [null, 'true', 1],
  optionalBoolean: ['true', 0],
  list: ['x', { a: 1 }],
  json: [],
  optionalObject: ['x', 5, []],
};
const required = new Set(['text', 'integer', 'boolean']);

// Every host operation and own command: its keys with their kinds, arguments that are
// fine, and whether those may run here (a dialog would wait for the writer; a key or a
// cloud request would reach outside services).
const position = 0;
const entries = [
  { op: 'plugin:app|name', keys: {}, valid: {}, runs: true },
  { op: 'plugin:app|version', keys: {}, valid: {}, runs: true },
  {
    op: 'plugin:dialog|save',
    keys: { title: 'optionalText', defaultPath: 'optionalText', filters: 'list', canCreateDirectories: 'optionalBoolean' },
    valid: { title: '导出', defaultPath: 'a.txt', filters: [{ name: 'TXT', extensions: ['txt'] }] },
    runs: false,
    alsoWrong: [{ filters: [5] }, { filters: [{ name: 'TXT', extensions: [1] }] }, { filters: [{ name: 7 }] }],
  },
  {
    op: 'plugin:dialog|open',
    keys: { title: 'optionalText', defaultPath: 'optionalText', directory: 'optionalBoolean',
      canCreateDirectories: 'optionalBoolean', multiple: 'optionalBoolean' },
    valid: { directory: true },
    runs: false,
    alsoWrong: [{ multiple: true }],
  },
  { op: 'plugin:fs|write_file', keys: { path: 'text', contents: 'text' }, valid: { path: '/tmp/not-chosen', contents: 'aGk=' }, runs: true },
  { op: 'plugin:opener|open_url', keys: { url: 'text' }, valid: { url: 'https://example.com/bridge-row' }, runs: true },
  { op: 'plugin:sql|load', keys: { db: 'text' }, valid: { db: 'sqlite:tamsel.db' }, runs: true },
  { op: 'plugin:sql|execute', keys: { db: 'text', query: 'text', values: 'list' }, valid: { db: 'sqlite:tamsel.db', query: 'SELECT $1', values: [1] }, runs: true },
  {
    op: 'plugin:sql|select',
    keys: { db: 'text', query: 'text', values: 'list', longTextsApart: 'optionalBoolean', then: 'optionalObject' },
    valid: { db: 'sqlite:tamsel.db', query: 'SELECT $1 AS v', values: [1] },
    runs: true,
    // The command that follows the statement: its name, its arguments and the columns it takes.
    alsoWrong: [
      { then: {} },
      { then: { op: 'no_such_command' } },
      { then: { op: 'plugin:app|name' } },
      { then: { op: 'ensure_novel_folder', args: 'x' } },
      { then: { op: 'ensure_novel_folder', fromRow: 'v' } },
      { then: { op: 'ensure_novel_folder', fromRow: [5] } },
    ],
  },
  // Closing would take the database from the page, so only refusals run.
  { op: 'plugin:sql|close', keys: { db: 'optionalText' }, valid: { db: 'sqlite:tamsel.db' }, runs: false },
  { op: 'plugin:window|set_always_on_top', keys: { value: 'boolean' }, valid: { value: false }, runs: true },
  {
    op: 'call_ai',
    keys: { prompt: 'text', provider: 'text', baseUrl: 'text', model: 'text', requiresApiKey: 'boolean' },
    valid: { prompt: 'p', provider: 'openai', baseUrl: 'http://127.0.0.1:9/v1/chat/completions', model: 'm', requiresApiKey: false },
    runs: false,
  },
  { op: 'save_ai_api_key', keys: { apiKey: 'text' }, valid: { apiKey: 'k' }, runs: false },
  { op: 'ai_api_key_status', keys: {}, valid: {}, runs: true },
  { op: 'delete_ai_api_key', keys: {}, valid: {}, runs: false },
  { op: 'cloud_api_request', keys: { path: 'text', method: 'text', body: 'json' }, valid: { path: '/api/x', method: 'GET' }, runs: false },
  { op: 'relocate_database', keys: { destinationDirectory: 'optionalText' }, valid: {}, runs: true },
  {
    op: 'sync_chapter_file',
    keys: { folderName: 'text', novelName: 'text', title: 'text', content: 'text', position: 'integer' },
    valid: { folderName: '桥', novelName: '桥', title: '章', content: '正文', position },
    runs: true,
  },
  {
    op: 'sync_chapter_files',
    keys: { folderName: 'text', novelName: 'text', chapters: 'list' },
    valid: { folderName: '桥', novelName: '桥', chapters: [{ title: '章', content: '正文', position }] },
    runs: true,
    // Each chapter is held to the keys of one sync_chapter_file call.
    alsoWrong: [{ chapters: ['章'] }, { chapters: [{ title: '章', content: '正文' }] }, { chapters: [{ title: 5, content: '正文', position }] }],
  },
  { op: 'ensure_novel_folder', keys: { folderName: 'text', novelName: 'text' }, valid: { folderName: '桥', novelName: '桥' }, runs: true },
  {
    op: 'rename_novel_folder',
    keys: { oldFolderName: 'text', newFolderName: 'text', novelName: 'text' },
    valid: { oldFolderName: '桥', newFolderName: '桥', novelName: '桥' },
    runs: true,
  },
  { op: 'delete_chapter_file', keys: { folderName: 'text', position: 'integer' }, valid: { folderName: '桥', position: 5 }, runs: true },
  { op: 'prune_chapter_files', keys: { folderName: 'text', chapterCount: 'integer' }, valid: { folderName: '桥', chapterCount: 1 }, runs: true },
  { op: 'get_storage_location', keys: {}, valid: {}, runs: true },
  { op: 'archive_novel_folder', keys: { folderName: 'text' }, valid: { folderName: '无此小说' }, runs: true },
];

function rowsOf(entry) {
  const rows = [];
  for (const [key, kind] of Object.entries(entry.keys)) {
    if (required.has(kind)) {
      const args = { ...entry.valid };
      delete args[key];
      rows.push({ what: `${entry.op} without ${key}`, args });
    }
    for (const value of wrongValues[kind])
      rows.push({ what: `${entry.op} with ${key} = ${JSON.stringify(value)}`, args: { ...entry.valid, [key]: value } });
  }
  for (const wrong of entry.alsoWrong ?? [])
    rows.push({ what: `${entry.op} with ${JSON.stringify(wrong)}`, args: { ...entry.valid, ...wrong } });
  return rows;
}

test('wrong types and missing keys over every host operation and own command are refused, the app alive after each', async () => {
  let count = 0;
  for (const entry of entries) {
    for (const row of rowsOf(entry)) {
      const reply = await app.call(entry.op, row.args);
      assert.equal(reply.ok, false, `${row.what} was not refused: ${JSON.stringify(reply)}`);
      assert.equal(typeof reply.error, 'string', `${row.what}: ${JSON.stringify(reply.error)}`);
      await assertAlive(row.what);
      count += 1;
    }
  }
  assert.ok(count > 100, `only ${count} rows`);
}, { timeoutMs: 240_000 });

test('an extra key changes nothing: the call answers as without it', async () => {
  for (const entry of entries) {
    if (entry.runs) {
      const plain = await app.call(entry.op, entry.valid);
      const extra = await app.call(entry.op, { ...entry.valid, app: 'extra', 额外: [1, 2] });
      assert.deepEqual(extra, plain, entry.op);
    } else {
      // Where the call may not run here, the extra key does not stop a refusal either.
      const [key, kind] = Object.entries(entry.keys).find(([, k]) => wrongValues[k].length > 0) ?? [];
      if (!key) continue;
      const reply = await app.call(entry.op, { ...entry.valid, [key]: wrongValues[kind].at(-1), extra: true });
      assert.equal(reply.ok, false, entry.op);
    }
    await assertAlive(`${entry.op} with an extra key`);
  }
});

test('long texts carried apart from the rows read back as the rows written inline', async () => {
  const outcome = await app.browser.executeAsync((done) => {
    const piece = '<p>第一章 “引号” "quote" \\ 反斜杠 \n\t\u0001\u007f 😀 \ud800 \uffff</p>';
    const texts = [piece.repeat(30), 'b'.repeat(256), 'a'.repeat(255), `nul \u0000 ${piece.repeat(10)}`, '短'];
    const query = 'WITH n(i) AS (VALUES (1), (2)) SELECT $1 AS content, $2 AS "10", $3 AS short, $4 AS nul, $5 AS title, ' +
      'i, x\'00ff\' AS bytes, NULL AS absent, $1 AS "__proto__" FROM n';
    const select = (longTextsApart) => window.webkit.messageHandlers.tamsel.postMessage({
      op: 'plugin:sql|select', args: { db: 'sqlite:tamsel.db', query, values: texts, longTextsApart },
    });
    Promise.all([select(false), select(true)]).then(([inline, apart]) => {
      // The texts first (a count of twelve digits, then the texts), then the reply.
      const end = 12 + Number(apart.slice(0, 12));
      const reply = JSON.parse(apart.slice(end));
      const markers = [];
      for (const row of reply.value) {
        for (const key of Object.keys(row)) {
          const cell = row[key];
          if (cell && typeof cell === 'object' && !Array.isArray(cell)) {
            markers.push(key);
            row[key] = apart.slice(12 + cell.apart[0], 12 + cell.apart[0] + cell.apart[1]);
          }
        }
      }
      done(JSON.stringify({ inline: JSON.parse(inline), apart: reply, markers, counted: /^\d{12}/.test(apart) }));
    }, (error) => done(JSON.stringify({ error: String(error) })));
  });
  const { inline, apart, markers, counted, error } = JSON.parse(outcome);
  assert.equal(error, undefined, error);
  assert.equal(counted, true);
  assert.equal(inline.ok, true, JSON.stringify(inline));
  assert.deepEqual(apart, inline);
  assert.deepEqual(inline.value.map((row) => Object.keys(row)), apart.value.map((row) => Object.keys(row)));
  // Only valid long texts without NUL went apart.
  assert.deepEqual(markers, ['10', 'content', '__proto__', '10', 'content', '__proto__']);
  await assertAlive('texts apart');
});

// Posts a message that the page builds (one of the cases below) with a time limit
// of its own: settled false when the call never settles. Answers travel as JSON
// text: webdriverio takes an object with an `error` key for its own error.
async function postFromPage(name) {
  const text = await app.browser.executeAsync((name, done) => {
    const finish = (outcome) => done(JSON.stringify(outcome));
    const build = {
      deepList: () => {
        /** @type {unknown} */
        let v = 0;
        for (let i = 0; i < 100000; i += 1) v = [v];
        return { op: 'plugin:sql|select', args: { db: 'sqlite:tamsel.db', query: 'SELECT 1', values: v } };
      },
      deepObject: () => {
        /** @type {unknown} */
        let v = 0;
        for (let i = 0; i < 2000; i += 1) v = { v };
        return { op: 'sync_chapter_file', args: { folderName: v } };
      },
      functionArgument: () => ({ op: 'plugin:opener|open_url', args: { url: () => 'https://example.com/' } }),
      functionMessage: () => () => 1,
      symbolInList: () => ({ op: 'plugin:sql|execute', args: { db: 'sqlite:tamsel.db', query: 'SELECT $1', values: [[{ t: 'a' }, Symbol('s')]] } }),
      cycle: () => {
        const a = { op: 'plugin:app|name' };
        a.args = a;
        return a;
      },
      nothing: () => undefined,
      text: () => 'just text',
      hugeUrl: () => ({ op: 'plugin:opener|open_url', args: { url: `file:///${'x'.repeat(10 * 1024 * 1024)}` } }),
      // SQLite's own messages quote the statement where it failed.
      hugeSelect: () => ({ op: 'plugin:sql|select', args: { db: 'sqlite:tamsel.db', query: `SELECT ${'x'.repeat(10 * 1024 * 1024)}` } }),
      hugeExecute: () => ({ op: 'plugin:sql|execute', args: { db: 'sqlite:tamsel.db', query: `SELECT 1 x ${'x'.repeat(10 * 1024 * 1024)}` } }),
      hugeProvider: () => ({
        op: 'call_ai',
        args: { prompt: 'p', provider: 'x'.repeat(10 * 1024 * 1024), baseUrl: 'http://127.0.0.1:9/v1/chat/completions', model: 'm', requiresApiKey: false },
      }),
    }[name];
    // Generous for a busy machine (and within the driver's 30 s script limit):
    // only a call that never settles should reach it.
    const timer = setTimeout(() => finish({ settled: false }), 20_000);
    let posted;
    try {
      posted = window.webkit.messageHandlers.tamsel.postMessage(build());
    } catch (error) {
      clearTimeout(timer);
      finish({ settled: true, thrown: String(error) });
      return;
    }
    posted.then(
      (reply) => { clearTimeout(timer); finish({ settled: true, reply: JSON.parse(reply) }); },
      (error) => { clearTimeout(timer); finish({ settled: true, rejected: String((error && error.message) || error) }); },
    );
  }, name);
  return JSON.parse(text);
}

test('every call settles: arguments too deep to write out, or holding a function, are refused', async () => {
  for (const name of ['deepList', 'deepObject', 'functionArgument', 'functionMessage', 'symbolInList', 'cycle', 'nothing', 'text']) {
    const outcome = await postFromPage(name);
    assert.equal(outcome.settled, true, `${name} got no answer`);
    const refused = outcome.rejected ?? outcome.thrown ?? (outcome.reply.ok ? null : outcome.reply.error);
    assert.ok(refused, `${name} was not refused: ${JSON.stringify(outcome)}`);
    await assertAlive(name);
  }
});

test('an error never echoes more than the ends of a huge input', async () => {
  for (const name of ['hugeUrl', 'hugeSelect', 'hugeExecute', 'hugeProvider']) {
    const outcome = await postFromPage(name);
    assert.equal(outcome.reply?.ok, false, `${name}: ${JSON.stringify(outcome).slice(0, 300)}`);
    // A failed AI exchange answers {code, message}; every other failure its text.
    const error = JSON.stringify(outcome.reply.error);
    assert.ok(error.length < 300, `${name}: an error of ${error.length} characters: ${error.slice(0, 300)}`);
  }
  const name = await app.call('x'.repeat(1024 * 1024), {});
  assert.ok(name.error.length < 300, `a not-found error of ${name.error.length} characters`);
  await assertAlive('huge inputs');
});

test('a srcdoc frame inside the app page is refused', async () => {
  const answers = await app.browser.executeAsync((done) => {
    const frame = document.createElement('iframe');
    frame.srcdoc = '<p>frame</p>';
    frame.onload = () => {
      const handler = frame.contentWindow.webkit.messageHandlers.tamsel;
      Promise.all(['plugin:app|name', 'get_storage_location'].map((op) =>
        handler.postMessage({ op, args: {} }).then((text) => JSON.parse(text), (error) => ({ thrown: String(error) }))))
        .then((replies) => { frame.remove(); done(JSON.stringify(replies)); });
    };
    document.body.appendChild(frame);
  });
  for (const reply of JSON.parse(answers)) assert.deepEqual(reply, { ok: false, error: '只有塔姆塞自己的页面可以调用宿主' });

  // The same from code running inside the frame.
  await app.browser.execute(() => {
    const frame = document.createElement('iframe');
    frame.id = 'e2e-srcdoc';
    frame.srcdoc = '<p>frame</p>';
    document.body.appendChild(frame);
  });
  const frame = await app.browser.$('#e2e-srcdoc');
  await app.browser.waitUntil(() => app.browser.execute(() =>
    /** @type {HTMLIFrameElement | null} */ (document.getElementById('e2e-srcdoc'))?.contentDocument?.readyState === 'complete'));
  await app.browser.switchToFrame(frame);
  const inside = await app.browser.executeAsync((done) => {
    window.webkit.messageHandlers.tamsel.postMessage({ op: 'plugin:app|name', args: {} })
      .then((text) => done(text), (error) => done(JSON.stringify({ thrown: String(error) })));
  });
  await app.browser.switchToParentFrame();
  assert.deepEqual(JSON.parse(inside), { ok: false, error: '只有塔姆塞自己的页面可以调用宿主' });
  await app.browser.execute(() => document.getElementById('e2e-srcdoc').remove());
  await assertAlive('the frame');
});
