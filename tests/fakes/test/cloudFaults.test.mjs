// Fault injection, the request log and the service's refusals, over real TLS sockets.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { after, before, beforeEach, describe, test } from 'node:test';
import tls from 'node:tls';
import { startCloud } from '../client.mjs';
import { signedInAccount, untilLogged } from './support.mjs';

let cloud;
before(async () => { cloud = await startCloud(); });
after(() => cloud.stop());
beforeEach(() => cloud.reset());

const session = () => cloud.request('GET', '/api/auth/session');

describe('faults', () => {
  test('answers that replace the route', async () => {
    /** @type {Array<[object, number, string | RegExp, RegExp | undefined]>} fault, status, text, content type */
    const rows = [
      [{ action: 'json', status: 503, body: { error: '维护中', code: 'MAINTENANCE' } }, 503, '{"error":"维护中","code":"MAINTENANCE"}', /^application\/json/],
      [{ action: 'json', status: 401, body: { message: 'no error member' } }, 401, '{"message":"no error member"}', /^application\/json/],
      [{ action: 'text', status: 200, body: '{"user":null} trailing junk' }, 200, '{"user":null} trailing junk', /^text\/plain/],
      [{ action: 'text', status: 200, body: '{"user":null} \r\n\t', contentType: 'application/json' }, 200, '{"user":null} \r\n\t', /^application\/json/],
      [{ action: 'html' }, 502, /^<!DOCTYPE html>/, /^text\/html/],
      [{ action: 'empty', status: 204 }, 204, '', undefined],
      [{ action: 'empty' }, 200, '', undefined],
    ];
    for (const [fault, status, text, contentType] of rows) {
      await cloud.injectFault({ path: '/api/auth/session', times: 1, ...fault });
      const answer = await session();
      assert.equal(answer.status, status, JSON.stringify(fault));
      if (text instanceof RegExp) assert.match(answer.text, text);
      else assert.equal(answer.text, text);
      if (contentType) assert.match(answer.headers['content-type'], contentType);
      else assert.equal(answer.headers['content-type'], undefined);
    }
    assert.deepEqual((await session()).json, { user: null });
  });

  test('a closed connection before or after the head', async () => {
    for (const action of ['close-before-head', 'close-after-head', 'short-body']) {
      await cloud.injectFault({ path: '/api/auth/session', action, times: 1 });
      await assert.rejects(session(), /socket hang up|aborted|ECONNRESET/, action);
    }
  });

  test('a stall holds the request until the faults are cleared', async () => {
    await cloud.injectFault({ method: 'GET', pathPrefix: '/api/sync/', action: 'stall' });
    const stalled = assert.rejects(cloud.request('GET', '/api/sync/bootstrap'), /socket hang up|ECONNRESET/);
    await untilLogged(cloud, 1);
    assert.equal((await session()).status, 200);
    await cloud.clearFaults();
    await stalled;
  });

  test('a delay, then the route answers', async () => {
    await cloud.injectFault({ path: '/api/auth/session', action: 'delay', ms: 20 });
    assert.deepEqual((await session()).json, { user: null });
  });

  test('matching by method, path and prefix; `times` and clearing', async () => {
    await cloud.injectFault({ method: 'POST', path: '/api/auth/session', action: 'json', status: 500 });
    await cloud.injectFault({ pathPrefix: '/api/auth/cap', action: 'json', status: 418, times: 2 });
    assert.equal((await session()).status, 200);
    const capabilities = () => cloud.request('GET', '/api/auth/capabilities');
    assert.deepEqual([(await capabilities()).status, (await capabilities()).status, (await capabilities()).status], [418, 418, 200]);
    assert.equal((await cloud.control('GET', '/control/faults')).faults.length, 1);
    await cloud.clearFaults();
    assert.deepEqual((await cloud.control('GET', '/control/faults')).faults, []);
  });

  test("an 'after' fault lets the route run, then breaks the answer", async () => {
    const { token } = await signedInAccount(cloud, 'after@example.cn');
    await cloud.injectFault({ path: '/api/auth/logout', phase: 'after', action: 'close-after-head', times: 1 });
    await assert.rejects(cloud.request('POST', '/api/auth/logout', { token }));
    assert.deepEqual((await cloud.request('GET', '/api/auth/session', { token })).json, { user: null });
  });

  test('refused connections, then accepted again on the same port', async () => {
    await cloud.refuseConnections(true);
    await assert.rejects(session(), /ECONNREFUSED/);
    await cloud.refuseConnections(false);
    assert.equal((await session()).status, 200);
  });

  test('a fault the control API cannot use is refused', async () => {
    for (const spec of [{ action: 'explode' }, { action: 'json', status: 42 }, { action: 'text' }, { action: 'delay' }, { action: 'json', times: 0 }, { action: 'delay', ms: 1, phase: 'after' }]) {
      await assert.rejects(cloud.injectFault(spec), /control POST \/control\/faults: 400/, JSON.stringify(spec));
    }
  });
});

describe('request log', () => {
  test('records method, path with query, headers as sent and the raw body', async () => {
    await cloud.request('POST', '/api/auth/login?from=test', {
      body: '{"identifier":"a@b.cn",\n"password":"x"}',
      token: 'secret-token',
      headers: { 'X-Tamsel-Client': 'tamsel-desktop', 'X-Tamsel-Native-Build': 'domestic-production' },
    });
    await cloud.request('GET', '/api/auth/session');
    const [login, plain] = await cloud.requests();
    assert.equal(login.method, 'POST');
    assert.equal(login.path, '/api/auth/login?from=test');
    assert.equal(login.body, '{"identifier":"a@b.cn",\n"password":"x"}');
    assert.equal(login.status, 401);
    assert.ok(login.rawHeaders.some(([name, value]) => name === 'X-Tamsel-Client' && value === 'tamsel-desktop'));
    assert.equal(login.headers.authorization, 'Bearer secret-token');
    assert.equal(plain.headers.authorization, undefined);
    assert.equal((await cloud.requests({ since: login.seq })).length, 1);
    await cloud.clearRequests();
    assert.deepEqual(await cloud.requests(), []);
  });

  test('injected answers are logged with the fault that gave them', async () => {
    const fault = await cloud.injectFault({ path: '/api/auth/session', action: 'html' });
    await session();
    const [entry] = await cloud.requests();
    assert.deepEqual([entry.status, entry.answeredBy], [502, `fault:${fault.id}:html`]);
  });
});

describe('refusals', () => {
  test('unknown routes, wrong methods, bodies that are not JSON', async () => {
    const rows = [
      ['GET', '/api/nowhere', undefined, {}, 404, 'NOT_FOUND'],
      ['GET', '/apix/auth/session', undefined, {}, 404, 'NOT_FOUND'],
      ['DELETE', '/api/auth/session', undefined, {}, 405, 'METHOD_NOT_ALLOWED'],
      ['POST', '/api/auth/login', '{"identifier":', {}, 400, 'INVALID_JSON'],
      ['POST', '/api/auth/login', 'identifier=a', { 'Content-Type': 'application/x-www-form-urlencoded' }, 415, 'UNSUPPORTED_MEDIA_TYPE'],
      ['GET', '/api/sync/novels/%E0%A4%A', undefined, {}, 400, 'INVALID_PATH'],
    ];
    for (const [method, path, body, headers, status, code] of rows) {
      const answer = await cloud.request(method, path, { body, headers });
      assert.deepEqual([answer.status, answer.json.code, typeof answer.json.error], [status, code, 'string'], `${method} ${path}`);
    }
    assert.equal((await cloud.request('DELETE', '/api/auth/session')).headers.allow, 'GET');
  });

  test('a client that goes away in the middle of its body leaves the service running', async () => {
    const socket = tls.connect({ host: '127.0.0.1', port: cloud.port, ca: cloud.ca, servername: 'localhost' });
    await once(socket, 'secureConnect');
    socket.write('POST /api/auth/login HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{"identifier":');
    await cloud.control('GET', '/control/health');
    socket.destroy();
    assert.deepEqual((await session()).json, { user: null });
  });
});
