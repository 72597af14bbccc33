// The loopback AI provider over real sockets: every scripted answer, the record of each request,
// the queue of scripted answers and the key check.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { startAi } from '../client.mjs';
import { untilLogged } from './support.mjs';

let ai;
before(async () => { ai = await startAi(); });
after(() => ai.stop());
beforeEach(() => ai.reset());

const PROMPT = '这是 API 连接测试。请只回复：连接成功。';
const ask = (scenario, query) => ai.complete(PROMPT, { url: ai.scenarioUrl(scenario, query) });
const strict = (text) => JSON.parse(text);

describe('scenarios', () => {
  test('each failure row answers as scripted', async () => {
    /** @type {Array<[string, number, (text: string) => void, string?]>} scenario, status, check of the text, query */
    const rows = [
      ['ok', 200, (t) => assert.equal(strict(t).choices[0].message.content, '连接成功。')],
      ['slow', 200, (t) => assert.equal(strict(t).choices[0].message.content, '连接成功。'), 'ms=5'],
      ['two-choices', 200, (t) => assert.deepEqual(strict(t).choices.map((c) => c.message.content), ['  连接成功。\n', '第二个回答'])],
      ['error-with-choices', 200, (t) => assert.equal(strict(t).error.message, '被忽略的错误')],
      ['trailing-whitespace', 200, (t) => assert.match(t, /\} \n\t\r\n$/)],
      ['empty-choices', 200, (t) => assert.deepEqual(strict(t), { choices: [] })],
      ['null-choices', 200, (t) => assert.deepEqual(strict(t), { choices: null })],
      ['no-choices', 200, (t) => assert.equal('choices' in strict(t), false)],
      ['blank-content', 200, (t) => assert.equal(strict(t).choices[0].message.content.trim(), '')],
      ['null-content', 200, (t) => assert.equal(strict(t).choices[0].message.content, null)],
      ['later-null-content', 200, (t) => assert.equal(strict(t).choices[1].message.content, null)],
      ['missing-message', 200, (t) => assert.equal('message' in strict(t).choices[0], false)],
      ['error-string', 400, (t) => assert.equal(strict(t).error, 'invalid request')],
      ['error-401', 401, (t) => assert.match(strict(t).error.message, /^Incorrect API key provided/)],
      ['error-empty-message', 500, (t) => assert.deepEqual(strict(t), { error: { message: '' } })],
      ['not-found', 404, (t) => assert.deepEqual(strict(t), { detail: 'Not Found' })],
      ['status-599', 599, (t) => assert.equal('error' in strict(t), false)],
      ['html-502', 502, (t) => assert.match(t, /^<!DOCTYPE html>/)],
      ['duplicate-keys', 200, (t) => assert.equal((t.match(/"content"/g) ?? []).length, 2)],
      ['duplicate-choices', 200, (t) => assert.equal((t.match(/"choices"/g) ?? []).length, 2)],
      ['trailing-junk', 200, (t) => assert.throws(() => JSON.parse(t))],
    ];
    for (const [scenario, status, check, query] of rows) {
      const answer = await ask(scenario, query);
      assert.equal(answer.status, status, scenario);
      check(answer.text);
    }
  });

  test('connections that end early', async () => {
    for (const scenario of ['short-body', 'close-before-headers', 'close-after-headers']) {
      await assert.rejects(ask(scenario), /socket hang up|aborted|ECONNRESET/, scenario);
    }
  });

  test('a stall answers nothing until the provider is reset', async () => {
    const stalled = assert.rejects(ask('stall'), /socket hang up|ECONNRESET/);
    await untilLogged(ai, 1);
    await ai.reset();
    await stalled;
  });

  test('queued scenarios answer the next requests, then the path decides again', async () => {
    await ai.script(['html-502', 'not-found']);
    assert.deepEqual([(await ai.complete(PROMPT)).status, (await ai.complete(PROMPT)).status, (await ai.complete(PROMPT)).status], [502, 404, 200]);
    await assert.rejects(ai.script(['no-such-scenario']), /400/);
    assert.ok((await ai.scenarios()).some((row) => row.name === 'duplicate-keys'));
  });
});

describe('requests', () => {
  test('method, path, headers and the exact body are recorded', async () => {
    const body = '{"model":"m","messages":[{"role":"system","content":"s"},{"role":"user","content":"问\\u0020题"}],"temperature":0.8,"stream":false}';
    await fetchLike(ai.url, body, { Authorization: 'Bearer sk-local', 'Content-Type': 'application/json' });
    const [entry] = await ai.requests();
    assert.equal(entry.method, 'POST');
    assert.equal(entry.path, '/v1/chat/completions');
    assert.equal(entry.body, body);
    assert.equal(Buffer.from(entry.bodyBase64, 'base64').toString('utf8'), body);
    assert.ok(entry.rawHeaders.some(([name, value]) => name === 'Authorization' && value === 'Bearer sk-local'));
    assert.equal(entry.answeredBy, 'scenario:ok canned:chat');
  });

  test('bodies that are not chat completions, other methods and wrong keys are refused', async () => {
    assert.equal((await fetchLike(ai.url, '{"messages":[]}')).status, 400);
    assert.equal((await fetchLike(ai.url, 'not json')).status, 400);
    await ai.setConfig({ apiKey: 'sk-right' });
    const wrong = await ai.complete(PROMPT, { headers: { Authorization: 'Bearer sk-wrong' } });
    assert.deepEqual([wrong.status, wrong.json.error.message], [401, 'Incorrect API key provided.']);
    assert.equal((await ai.complete(PROMPT, { headers: { Authorization: 'Bearer sk-right' } })).status, 200);
  });
});

async function fetchLike(url, body, headers = { 'Content-Type': 'application/json' }) {
  const response = await fetch(url, { method: 'POST', body, headers });
  return { status: response.status, text: await response.text() };
}
