// Contract of the cloud service's account routes, over real TLS sockets.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { startCloud } from '../client.mjs';
import { LEGAL_CONSENT, PASSWORD, registerAndVerify, signedInAccount } from './support.mjs';

let cloud;
before(async () => { cloud = await startCloud(); });
after(() => cloud.stop());
beforeEach(() => cloud.reset());

const post = (path, body, token) => cloud.request('POST', path, { body, token });
const sessionOf = async (token) => (await cloud.request('GET', '/api/auth/session', { token })).json;

describe('e-mail registration and verification', () => {
  test('register → unverified login refused → link signs in once', async () => {
    const registered = await post('/api/auth/register', { email: ' Writer@Example.CN ', password: PASSWORD, nickname: '  林  晚 ', acquisition: { source: 'direct' }, legalConsent: LEGAL_CONSENT });
    assert.deepEqual([registered.status, registered.json], [200, { verificationRequired: true, email: 'writer@example.cn' }]);

    const early = await post('/api/auth/login', { identifier: 'writer@example.cn', password: PASSWORD });
    assert.equal(early.status, 403);
    assert.deepEqual(early.json, { error: early.json.error, code: 'EMAIL_VERIFICATION_REQUIRED', verificationRequired: true, email: 'writer@example.cn' });

    const mail = await cloud.latestMessage('writer@example.cn', 'verify_email');
    assert.equal(mail.fragment, `#verify_email=${mail.value}`);
    const [emailKey, verificationId, token] = mail.value.split('.');
    const verified = await post('/api/auth/verify-email', { emailKey, verificationId, token });
    assert.equal(verified.status, 200);
    assert.equal(typeof verified.json.desktopSessionToken, 'string');
    assert.deepEqual(verified.json.user, { id: verified.json.user.id, email: 'writer@example.cn', nickname: '林 晚', authMethod: 'email', phoneMasked: '' });
    assert.deepEqual(verified.json.acquisition, { source: 'direct' });
    assert.equal(verified.json.features.bookshelfV1, true);
    assert.equal(verified.json.features.startupOnboardingV1, false);

    const again = await post('/api/auth/verify-email', { emailKey, verificationId, token });
    assert.deepEqual([again.status, again.json.code], [400, 'EMAIL_VERIFICATION_INVALID']);
    assert.equal((await sessionOf(verified.json.desktopSessionToken)).user.email, 'writer@example.cn');
  });

  test('registration without verification signs in at once', async () => {
    await cloud.setConfig({ requireEmailVerification: false });
    const answer = await post('/api/auth/register', { email: 'fast@example.cn', password: PASSWORD, nickname: '', acquisition: null, legalConsent: LEGAL_CONSENT });
    assert.equal(answer.status, 200);
    assert.equal(answer.json.user.email, 'fast@example.cn');
    assert.equal(typeof answer.json.desktopSessionToken, 'string');
  });

  test('refused registrations', async () => {
    await cloud.createUser({ email: 'taken@example.cn', password: PASSWORD });
    /** @type {Array<[object, number, string]>} fields, status, code */
    const rows = [
      [{ email: 'not-an-address', password: PASSWORD }, 400, 'INVALID_EMAIL'],
      [{ email: 'a@example.cn', password: 'onlyletters' }, 400, 'WEAK_PASSWORD'],
      [{ email: 'a@example.cn', password: 'short1' }, 400, 'WEAK_PASSWORD'],
      [{ email: 'a@example.cn', password: PASSWORD, nickname: '长'.repeat(31) }, 400, 'INVALID_NICKNAME'],
      [{ email: 'a@example.cn', password: PASSWORD, legalConsent: null }, 400, 'LEGAL_CONSENT_REQUIRED'],
      [{ email: 'a@example.cn', password: PASSWORD, legalConsent: { ...LEGAL_CONSENT, termsVersion: '2025-01-01' } }, 400, 'LEGAL_CONSENT_OUTDATED'],
      [{ email: 'TAKEN@example.cn', password: PASSWORD }, 409, 'EMAIL_ALREADY_REGISTERED'],
    ];
    for (const [fields, status, code] of rows) {
      const answer = await post('/api/auth/register', { nickname: '', acquisition: null, legalConsent: LEGAL_CONSENT, ...fields });
      assert.deepEqual([answer.status, answer.json.code], [status, code], JSON.stringify(fields));
      assert.equal(typeof answer.json.error, 'string');
    }
  });

  test('a resend within 60 s is throttled; a later one replaces the older link', async () => {
    await post('/api/auth/register', { email: 'late@example.cn', password: PASSWORD, nickname: '', acquisition: null, legalConsent: LEGAL_CONSENT });
    const first = await cloud.latestMessage('late@example.cn', 'verify_email');
    const throttled = await post('/api/auth/verify-email/resend', { email: 'late@example.cn' });
    assert.deepEqual([throttled.status, throttled.json.code], [429, 'EMAIL_VERIFICATION_RESEND_THROTTLED']);
    assert.equal(throttled.json.retryAfterSeconds, 60);

    await cloud.advanceClock(60_000);
    assert.equal((await post('/api/auth/verify-email/resend', { email: 'late@example.cn' })).status, 200);
    const second = await cloud.latestMessage('late@example.cn', 'verify_email');
    assert.notEqual(second.value, first.value);
    const [emailKey, verificationId, token] = first.value.split('.');
    assert.equal((await post('/api/auth/verify-email', { emailKey, verificationId, token })).json.code, 'EMAIL_VERIFICATION_INVALID');
  });
});

describe('sessions', () => {
  test('a bad or missing token reads as nobody; signed-in routes answer 401', async () => {
    assert.deepEqual(await sessionOf(undefined), { user: null });
    assert.deepEqual(await sessionOf('no-such-token'), { user: null });
    for (const [method, path] of [['GET', '/api/sync/bootstrap'], ['GET', '/api/messages'], ['POST', '/api/ai'], ['POST', '/api/auth/password']]) {
      const answer = await cloud.request(method, path, { token: 'no-such-token', body: method === 'POST' ? {} : undefined });
      assert.deepEqual([answer.status, answer.json.code], [401, 'UNAUTHENTICATED'], path);
    }
  });

  test('login by e-mail or phone; logout revokes only that session', async () => {
    await cloud.createUser({ email: 'both@example.cn', password: PASSWORD });
    await cloud.createUser({ phone: '13800138000', password: PASSWORD });
    const wrong = await post('/api/auth/login', { identifier: 'both@example.cn', password: 'wrong2026' });
    assert.deepEqual([wrong.status, wrong.json.code], [401, 'INVALID_CREDENTIALS']);

    const byMail = (await post('/api/auth/login', { identifier: 'Both@Example.cn', password: PASSWORD })).json;
    const other = (await post('/api/auth/login', { identifier: 'both@example.cn', password: PASSWORD })).json;
    const byPhone = (await post('/api/auth/login', { identifier: '13800138000', password: PASSWORD })).json;
    assert.deepEqual(byPhone.user, { id: byPhone.user.id, email: '', nickname: '', authMethod: 'phone', phoneMasked: '138****8000' });

    assert.deepEqual((await post('/api/auth/logout', undefined, byMail.desktopSessionToken)).json, { ok: true });
    assert.deepEqual(await sessionOf(byMail.desktopSessionToken), { user: null });
    assert.equal((await sessionOf(other.desktopSessionToken)).user.email, 'both@example.cn');
  });

  test('phone login is refused while it is switched off', async () => {
    await cloud.createUser({ phone: '13900139000', password: PASSWORD });
    await cloud.setConfig({ capabilities: { phoneLoginEnabled: false } });
    assert.equal((await cloud.request('GET', '/api/auth/capabilities')).json.phoneLoginEnabled, false);
    assert.equal((await post('/api/auth/login', { identifier: '13900139000', password: PASSWORD })).status, 401);
  });

  test('the control API revokes a session behind the client', async () => {
    const { token } = await signedInAccount(cloud, 'revoked@example.cn');
    assert.deepEqual(await cloud.revokeSessions({ token }), { revoked: 1 });
    assert.equal((await cloud.request('GET', '/api/sync/bootstrap', { token })).status, 401);
  });
});

describe('phone registration and reset', () => {
  test('an SMS code registers once; a resend waits 60 s', async () => {
    const code = await post('/api/auth/phone/code', { phone: '13700137000', purpose: 'register' });
    assert.deepEqual(code.json, { phoneMasked: '137****7000', resendAfterSeconds: 60, expiresInSeconds: 300 });
    assert.equal((await post('/api/auth/phone/code', { phone: '13700137000', purpose: 'register' })).json.code, 'SMS_CODE_THROTTLED');

    const sms = await cloud.latestMessage('13700137000', 'sms');
    assert.match(sms.code, /^[0-9]{6}$/);
    const fields = { phone: '13700137000', password: PASSWORD, nickname: '', acquisition: null, legalConsent: LEGAL_CONSENT };
    const wrong = await post('/api/auth/phone/register', { ...fields, code: sms.code === '000000' ? '111111' : '000000' });
    assert.equal(wrong.json.code, 'SMS_CODE_INVALID');
    const registered = await post('/api/auth/phone/register', { ...fields, code: sms.code });
    assert.equal(registered.json.user.phoneMasked, '137****7000');
    assert.equal(typeof registered.json.desktopSessionToken, 'string');
    assert.equal((await post('/api/auth/phone/register', { ...fields, code: sms.code })).status, 409);

    await cloud.advanceClock(60_000);
    assert.equal((await post('/api/auth/phone/code', { phone: '13700137000', purpose: 'register' })).json.code, 'PHONE_ALREADY_REGISTERED');
  });

  test('a reset code sets a new password and ends every session', async () => {
    const { token } = await cloud.createUser({ phone: '13600136000', password: PASSWORD, session: true });
    await post('/api/auth/phone/code', { phone: '13600136000', purpose: 'reset_password' });
    const { code } = await cloud.latestMessage('13600136000', 'sms');
    assert.deepEqual((await post('/api/auth/phone/password/reset', { phone: '13600136000', code, password: 'fresh2027' })).json, { ok: true });
    assert.deepEqual(await sessionOf(token), { user: null });
    assert.equal((await post('/api/auth/login', { identifier: '13600136000', password: 'fresh2027' })).status, 200);
  });

  test('an unknown number gets the same answer and no code', async () => {
    const answer = await post('/api/auth/phone/code', { phone: '13500135000', purpose: 'reset_password' });
    assert.equal(answer.status, 200);
    assert.deepEqual(await cloud.outbox({ to: '13500135000' }), []);
  });
});

describe('password reset by mail', () => {
  test('a reset link works once and ends every session', async () => {
    const { token } = await signedInAccount(cloud, 'forgot@example.cn');
    assert.deepEqual((await post('/api/auth/password/reset/request', { email: 'forgot@example.cn' })).json, { ok: true });
    const mail = await cloud.latestMessage('forgot@example.cn', 'reset_password');
    const [emailKey, resetId, resetToken] = mail.value.split('.');
    const weak = await post('/api/auth/password/reset/confirm', { emailKey, resetId, token: resetToken, password: 'weak' });
    assert.equal(weak.json.code, 'WEAK_PASSWORD');
    assert.deepEqual((await post('/api/auth/password/reset/confirm', { emailKey, resetId, token: resetToken, password: 'fresh2027' })).json, { ok: true });
    assert.equal((await post('/api/auth/password/reset/confirm', { emailKey, resetId, token: resetToken, password: 'other2027' })).json.code, 'PASSWORD_RESET_INVALID');
    assert.deepEqual(await sessionOf(token), { user: null });
    assert.equal((await post('/api/auth/login', { identifier: 'forgot@example.cn', password: 'fresh2027' })).status, 200);
  });

  test('an unknown address answers the same and mails nothing', async () => {
    assert.deepEqual((await post('/api/auth/password/reset/request', { email: 'nobody@example.cn' })).json, { ok: true });
    assert.deepEqual(await cloud.outbox({ to: 'nobody@example.cn' }), []);
  });
});

describe('the signed-in account', () => {
  test('a password change keeps this session and ends the others', async () => {
    const here = (await registerAndVerify(cloud, 'change@example.cn')).desktopSessionToken;
    const elsewhere = (await post('/api/auth/login', { identifier: 'change@example.cn', password: PASSWORD })).json.desktopSessionToken;
    const rows = [
      [{ currentPassword: 'wrong2026', newPassword: 'fresh2027' }, 403, 'INVALID_PASSWORD'],
      [{ currentPassword: PASSWORD, newPassword: PASSWORD }, 400, 'PASSWORD_UNCHANGED'],
      [{ currentPassword: PASSWORD, newPassword: 'lettersonly' }, 400, 'WEAK_PASSWORD'],
    ];
    for (const [body, status, code] of rows) {
      const answer = await post('/api/auth/password', body, here);
      assert.deepEqual([answer.status, answer.json.code], [status, code]);
    }
    assert.equal((await sessionOf(elsewhere)).user.email, 'change@example.cn');
    const changed = await post('/api/auth/password', { currentPassword: PASSWORD, newPassword: 'fresh2027' }, here);
    assert.deepEqual(changed.json, { ok: true, signedOutSessions: 1 });
    assert.equal((await sessionOf(here)).user.email, 'change@example.cn');
    assert.deepEqual(await sessionOf(elsewhere), { user: null });
  });

  test('the nickname is trimmed, collapsed and limited to 30 code points', async () => {
    const { token } = await signedInAccount(cloud, 'pen@example.cn');
    const patch = (nickname) => cloud.request('PATCH', '/api/auth/profile', { token, body: { nickname } });
    assert.equal((await patch(' 夜  \t 航 ')).json.user.nickname, '夜 航');
    assert.equal((await patch('𠀀'.repeat(30))).status, 200);
    for (const refused of ['   ', '𠀀'.repeat(31), 42]) assert.equal((await patch(refused)).json.code, 'INVALID_NICKNAME');
  });

  test('account deletion checks password and identity, then wipes data and sessions', async () => {
    const { user, token } = await signedInAccount(cloud, 'leaving@example.cn');
    const second = (await post('/api/auth/login', { identifier: 'leaving@example.cn', password: PASSWORD })).json.desktopSessionToken;
    await cloud.request('PUT', `/api/sync/novels/n1`, { token, body: { novel: { id: 'n1', name: '书' } } });
    const remove = (body) => cloud.request('DELETE', '/api/auth/account', { token, body });
    assert.equal((await remove({ currentPassword: 'wrong2026', confirmIdentity: 'leaving@example.cn' })).json.code, 'INVALID_PASSWORD');
    assert.equal((await remove({ currentPassword: PASSWORD, confirmIdentity: 'other@example.cn' })).json.code, 'IDENTITY_MISMATCH');
    assert.equal((await cloud.request('GET', '/api/sync/bootstrap', { token })).json.data.novels.length, 1);

    assert.deepEqual((await remove({ currentPassword: PASSWORD, confirmIdentity: '  LEAVING@example.cn ' })).json, { ok: true, deleted: true });
    assert.deepEqual(await sessionOf(token), { user: null });
    assert.deepEqual(await sessionOf(second), { user: null });
    assert.equal((await post('/api/auth/login', { identifier: 'leaving@example.cn', password: PASSWORD })).status, 401);
    assert.equal((await cloud.users()).some((candidate) => candidate.id === user.id), false);
  });

  test('a phone account confirms its deletion with the full number, spaces allowed', async () => {
    const { token } = await cloud.createUser({ phone: '13400134000', password: PASSWORD, session: true });
    const remove = (confirmIdentity) => cloud.request('DELETE', '/api/auth/account', { token, body: { currentPassword: PASSWORD, confirmIdentity } });
    assert.equal((await remove('134****4000')).json.code, 'IDENTITY_MISMATCH');
    assert.equal((await remove('134 0013 4000')).status, 200);
  });
});
