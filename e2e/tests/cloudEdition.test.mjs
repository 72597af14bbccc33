// The cloud edition's test build against the loopback cloud service: the
// page's own cloud_api_request calls go through the real host command over
// TLS, and the session lives in the keyring, never in the page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from '../lib/harness.mjs';
import { startCloudApp } from '../lib/cloudApp.mjs';
import { waitForDesk } from '../lib/desk.mjs';

const { app, cloud } = await startCloudApp();

const request = (path, method, body) => app.call('cloud_api_request', body === undefined ? { path, method } : { path, method, body });

// The session entry as any other program of the desktop session sees it.
function storedSession() {
  try {
    return execFileSync('secret-tool', ['lookup', 'service', 'com.tamsel.writer', 'account', 'cloud-session'],
      { encoding: 'utf8', env: app.env });
  } catch {
    return null;  // no such entry
  }
}

test('register, session, bootstrap and logout through the page', async () => {
  await cloud.control('PUT', '/control/config', { requireEmailVerification: false });
  const registered = await request('/api/auth/register', 'POST', {
    email: 'cloud-writer@example.cn', password: 'quiet2026', nickname: '云端写作者',
    legalConsent: { accepted: true, termsVersion: '2026-07-24', privacyVersion: '2026-08-01' },
  });
  assert.equal(registered.ok, true, JSON.stringify(registered));
  assert.equal(registered.value.status, 200);
  assert.ok(!('desktopSessionToken' in registered.value.body), 'the page never sees the session token');
  const [{ token }] = await cloud.sessions();
  assert.equal(storedSession(), token);

  const session = await request('/api/auth/session', ' get ');
  assert.equal(session.value.body.user.email, 'cloud-writer@example.cn');
  const sent = (await cloud.requests()).findLast((entry) => entry.path === '/api/auth/session');
  assert.equal(sent.headers.authorization, `Bearer ${token}`);
  assert.equal(sent.headers['x-tamsel-native-build'], 'domestic-production');

  await app.restart();  // the sign-in survives a restart of the program
  // The page finds the session and opens this writer's library (the first open stores a default work).
  // Its own session check must be over before the logout, or it may be the last one logged below.
  await waitForDesk(app, 30_000);
  const bootstrap = await request('/api/sync/bootstrap', 'GET');
  assert.equal(bootstrap.value.status, 200);

  const logout = await request('/api/auth/logout', 'POST');
  assert.equal(logout.value.status, 200);
  assert.equal(storedSession(), null);
  const after = await request('/api/auth/session', 'GET');
  assert.equal(after.value.body.user, null);
  assert.ok(!('authorization' in (await cloud.requests()).findLast((entry) => entry.path === '/api/auth/session').headers));
  await app.screenshot('cloud-edition-after-logout');
});

test('a refused path and an unreachable service answer {code, message}', async () => {
  const refused = await request('/api/../etc', 'GET');
  assert.deepEqual(refused, { ok: false, error: { code: 'CLOUD_CLIENT_ERROR', message: '云端接口路径不正确。' } });
  await cloud.refuseConnections(true);
  const unreachable = await request('/api/auth/session', 'GET');
  await cloud.refuseConnections(false);
  assert.equal(unreachable.error.code, 'CLOUD_CONNECTION_FAILED');
});
