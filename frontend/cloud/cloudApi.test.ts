import { afterEach, describe, expect, it } from 'vitest';
import { installCloudHost, removeCloudHost, type CloudHostReply } from '../testing/cloudHost';
import {
  AUTH_EXPIRED_EVENT,
  BetaApiError,
  NativeApiError,
  callCloudApi,
  errorMessageOf,
  isEmailVerificationRequired,
  toNativeApiError,
} from './cloudApi';

afterEach(removeCloudHost);

function answering(reply: CloudHostReply) {
  return installCloudHost(() => reply);
}

describe('callCloudApi', () => {
  it('sends the prefixed path, the method (GET by default) and the parsed body', async () => {
    const host = answering({ status: 200, body: { ok: true } });
    await callCloudApi('/sync/chapters/a%2Fb', { method: 'PUT', body: '{"chapter":{"id":"a/b"}}' });
    await callCloudApi('/auth/session');
    await callCloudApi('/auth/logout', { method: 'POST', body: '' });
    expect(host.calls).toEqual([
      { path: '/api/sync/chapters/a%2Fb', method: 'PUT', body: { chapter: { id: 'a/b' } } },
      { path: '/api/auth/session', method: 'GET', body: null },
      { path: '/api/auth/logout', method: 'POST', body: null },
    ]);
  });

  it('answers a 2xx body as it is, whatever JSON value it is', async () => {
    for (const body of [null, [1, 2], 'text', 7, { data: null }]) {
      answering({ status: 204, body });
      await expect(callCloudApi('/sync/bootstrap')).resolves.toEqual(body);
    }
  });

  it('fails on a body that is not JSON before the host is called', async () => {
    const host = answering({ status: 200, body: null });
    await expect(callCloudApi('/x', { method: 'POST', body: '{oops' })).rejects.toBeInstanceOf(SyntaxError);
    expect(host.calls).toEqual([]);
  });

  it.each([
    ['/sync/bootstrap', 401, {}, '登录已过期，请重新登录。', 1],
    ['/auth/login', 401, {}, '登录已过期，请重新登录。', 0],
    ['/sync/novels/n/structure', 409, { error: '目录已更新', code: 'STRUCTURE_CONFLICT' }, '目录已更新', 0],
    ['/messages', 500, 'not an object', '网络请求失败，请稍后再试。', 0],
    ['/messages', 502, { error: '' }, '网络请求失败，请稍后再试。', 0],
  ])('%s answered %i rejects with a BetaApiError (%s) and %i expiry events', async (path, status, body, message, events) => {
    answering({ status, body });
    let raised = 0;
    let raisedBeforeRejection = false;
    const onExpired = () => (raised += 1);
    window.addEventListener(AUTH_EXPIRED_EVENT, onExpired);
    const error = await callCloudApi(path).catch((caught: unknown) => {
      raisedBeforeRejection = raised === events;
      return caught;
    });
    window.removeEventListener(AUTH_EXPIRED_EVENT, onExpired);
    expect(error).toBeInstanceOf(BetaApiError);
    expect(error).toMatchObject({ name: 'BetaApiError', status, message });
    expect(raised).toBe(events);
    expect(raisedBeforeRejection).toBe(true);
    if (typeof body === 'object' && 'code' in body) expect((error as BetaApiError).code).toBe(body.code);
    else expect((error as BetaApiError).code).toBeUndefined();
  });

  it('turns host failures into NativeApiError with the host code', async () => {
    installCloudHost(() => ({ error: { code: 'CLOUD_REQUEST_TIMEOUT', message: ' 云端请求超时，请检查网络后重试。 ' } }));
    await expect(callCloudApi('/sync/bootstrap')).rejects.toMatchObject({
      name: 'NativeApiError',
      code: 'CLOUD_REQUEST_TIMEOUT',
      message: '云端请求超时，请检查网络后重试。',
    });
    installCloudHost(() => ({ error: { code: 'CLOUD_CLIENT_ERROR', message: '云端请求方式不受支持。' } }));
    await expect(callCloudApi('/auth/profile', { method: 'PATCH', body: '{}' })).rejects.toMatchObject({ code: 'CLOUD_CLIENT_ERROR' });
    installCloudHost(() => ({ error: { code: 'CLOUD_CONNECTION_FAILED', message: '   ' } }));
    await expect(callCloudApi('/x')).rejects.toMatchObject({ message: '云端连接失败，请稍后再试。' });
  });
});

describe('toNativeApiError and errorMessageOf', () => {
  it('keeps errors, reads texts and objects, and falls back', () => {
    const original = new Error('boom');
    expect(toNativeApiError(original)).toBe(original);
    expect(toNativeApiError('  missing argument ')).toEqual(new NativeApiError('missing argument'));
    expect((toNativeApiError('x') as NativeApiError).code).toBeUndefined();
    expect(toNativeApiError(42).message).toBe('云端连接失败，请稍后再试。');
    expect(toNativeApiError({ code: 7, message: 'm' })).toMatchObject({ message: 'm', code: undefined });
  });

  it.each([
    [new Error('  '), 'fallback'],
    [new Error(' keeps spaces '), ' keeps spaces '],
    ['  text ', 'text'],
    [{ message: 12 }, '12'],
    [{ message: null }, 'fallback'],
    [undefined, 'fallback'],
  ])('errorMessageOf(%o) is %s', (error, expected) => {
    expect(errorMessageOf(error, 'fallback')).toBe(expected);
  });

  it('recognises an unverified e-mail sign-in only with all three members', () => {
    const body = { code: 'EMAIL_VERIFICATION_REQUIRED', verificationRequired: true, email: 'a@b.cn' };
    expect(isEmailVerificationRequired(new BetaApiError(403, body))).toBe(true);
    expect(isEmailVerificationRequired(new BetaApiError(403, { ...body, verificationRequired: 'true' }))).toBe(false);
    expect(isEmailVerificationRequired(new BetaApiError(403, { ...body, email: '' }))).toBe(false);
    expect(isEmailVerificationRequired(body)).toBe(false);
  });
});
