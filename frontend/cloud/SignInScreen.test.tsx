import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installCloudHost, removeCloudHost, servicePath, type CloudCall, type CloudHostReply } from '../testing/cloudHost';
import { waitFor } from '@testing-library/react';
import { byName, byText, click, render, typeInto } from '../testing/domTesting';
import { detectAuthLink } from './authLinks';
import { SignInScreen } from './SignInScreen';
import { digitsOnly, isMainlandPhone, maskEmail, validityMinutes } from './signInRules';

describe('links, masking and the small rules', () => {
  it.each([
    ['#verify_email=a.b.c', 'verify'],
    ['#verify_email=a.b', null],
    ['#verify_email=a..c', null],
    ['#reset_password=a.b.c&verify_email=d.e.f', 'reset'],
    ['#reset_password=a.b.c.d&verify_email=d.e.f', 'verify'],
    ['', null],
  ])('detectAuthLink(%s) is %s', (hash, kind) => {
    expect(detectAuthLink(hash)?.kind ?? null).toBe(kind);
  });

  it.each([
    ['ab@x.cn', 'a***@x.cn'],
    ['abcde@x.cn', 'ab***@x.cn'],
    ['abcdefgh@x.cn', 'ab******@x.cn'],
    ['no-at-sign', 'no-at-sign'],
  ])('maskEmail(%s) is %s', (email, masked) => {
    expect(maskEmail(email)).toBe(masked);
  });

  it('phone digits, the mainland pattern and the SMS validity in whole minutes', () => {
    expect(digitsOnly('138-1234-5678x9', 11)).toBe('13812345678');
    expect(isMainlandPhone('13812345678')).toBe(true);
    expect(isMainlandPhone('12812345678')).toBe(false);
    expect(validityMinutes(90)).toBe(2);
    expect(validityMinutes(undefined)).toBe(5);
  });
});

describe('SignInScreen', () => {
  let route: (call: CloudCall) => CloudHostReply;
  let host: ReturnType<typeof installCloudHost>;
  const onAuthenticated = vi.fn();

  beforeEach(() => {
    onAuthenticated.mockReset();
    route = () => ({ status: 200, body: { phoneRegistrationEnabled: true } });
    host = installCloudHost((call) => route(call));
  });
  afterEach(() => {
    removeCloudHost();
    window.history.replaceState(null, '', '/');
  });

  const show = () => render(<SignInScreen provider="cloudbase" onAuthenticated={onAuthenticated} />);
  const sent = (path: string) => host.calls.filter((call) => servicePath(call) === path);

  it('sends a verification link once, removes the fragment and hands the session over', async () => {
    window.history.replaceState(null, '', '/?utm_source=x#verify_email=k.v.t');
    route = (call) => ({ status: 200, body: servicePath(call) === '/auth/verify-email' ? { user: { id: 'u1' } } : {} });
    const view = show();
    await waitFor(() => expect(onAuthenticated).toHaveBeenCalledWith({ user: { id: 'u1' } }));
    window.dispatchEvent(new HashChangeEvent('hashchange'));
    await waitFor(() => expect(window.location.hash).toBe(''));
    expect(sent('/auth/verify-email').map((call) => call.body)).toEqual([{ emailKey: 'k', verificationId: 'v', token: 't' }]);
    expect(window.location.hash).toBe('');
    expect(window.location.search).toBe('?utm_source=x');
    expect(onAuthenticated).toHaveBeenCalledWith({ user: { id: 'u1' } });
    view.unmount();
  });

  it('an unverified sign-in opens the panel with resend ready; a registration needing verification counts 60 s down', async () => {
    route = (call) =>
      servicePath(call) === '/auth/login'
        ? { status: 403, body: { error: '请先验证邮箱', code: 'EMAIL_VERIFICATION_REQUIRED', verificationRequired: true, email: 'writer@qq.com' } }
        : servicePath(call) === '/auth/register'
          ? { status: 200, body: { verificationRequired: true, email: 'new@example.cn' } }
          : { status: 200, body: {} };
    const view = show();
    await waitFor(() => expect(sent('/auth/capabilities')).toHaveLength(1));
    typeInto(view.container.querySelector('input[autocomplete="username"]'), 'writer@qq.com');
    typeInto(view.container.querySelector('input[type="password"]'), 'quiet2026');
    click(byName(view.container, '登录塔姆塞'));
    await waitFor(() => expect(byText(view.container, '只差最后一步啦 ✉️')).toBeDefined());
    expect((byName(view.container, '重新发送验证邮件') as HTMLButtonElement).disabled).toBe(false);
    expect(byName(view.container, '打开 QQ 邮箱')).toBeDefined();

    click(byName(view.container, '邮箱填错了，返回修改'));
    typeInto(view.container.querySelector('input[type="email"]'), 'new@example.cn');
    typeInto(view.container.querySelector('input[type="password"]'), 'quiet2026');
    click(view.container.querySelector('.signin-consent input'));
    click(byName(view.container, '创建我的账号'));
    await waitFor(() => expect((byName(view.container, '60 秒后可重新发送') as HTMLButtonElement).disabled).toBe(true));
    expect(sent('/auth/register')[0]?.body).toMatchObject({
      email: 'new@example.cn',
      legalConsent: { accepted: true, termsVersion: '2026-07-24', privacyVersion: '2026-08-01' },
      acquisition: { source: 'direct' },
    });
    view.unmount();
  });

  it('keeps only digits in the phone field and announces the SMS validity', async () => {
    route = (call) =>
      servicePath(call) === '/auth/phone/code'
        ? { status: 200, body: { phoneMasked: '138****5678', expiresInSeconds: 90 } }
        : { status: 200, body: { phoneRegistrationEnabled: true } };
    const view = show();
    click(byName(view.container, '创建账号'));
    await waitFor(() => expect(byName(view.container, '手机号注册')).toBeDefined());
    click(byName(view.container, '手机号注册'));
    const phone = view.container.querySelector<HTMLInputElement>('input[placeholder="11位手机号"]');
    typeInto(phone, '128-1234-5678x9');
    expect(phone?.value).toBe('12812345678');
    expect((byName(view.container, '获取验证码') as HTMLButtonElement).disabled).toBe(true);
    typeInto(phone, '13812345678');
    click(byName(view.container, '获取验证码'));
    await waitFor(() => expect(byText(view.container, '验证码已发送至 138****5678，2 分钟内有效。')).toBeDefined());
    expect(byName(view.container, '60秒后重发')).toBeDefined();
    view.unmount();
  });

  it('catches different new passwords of a reset link before sending, and after a reset signs in again', async () => {
    window.history.replaceState(null, '', '/#reset_password=k.r.t');
    route = () => ({ status: 200, body: {} });
    const view = show();
    await waitFor(() => expect(sent('/auth/capabilities')).toHaveLength(1));
    const [password, confirm] = view.container.querySelectorAll<HTMLInputElement>('input[type="password"]');
    typeInto(password, 'quiet2026');
    typeInto(confirm, 'quiet2027');
    click(byName(view.container, '设置新密码'));
    await waitFor(() => expect(byText(view.container, '两次输入的新密码不一致。')).toBeDefined());
    expect(sent('/auth/password/reset/confirm')).toEqual([]);
    typeInto(confirm, 'quiet2026');
    click(byName(view.container, '设置新密码'));
    await waitFor(() => expect(byText(view.container, '新密码已设置，请使用新密码登录。')).toBeDefined());
    expect(sent('/auth/password/reset/confirm')[0]?.body).toEqual({ emailKey: 'k', resetId: 'r', token: 't', password: 'quiet2026' });
    expect(window.location.hash).toBe('');
    expect(byText(view.container, '新密码已设置，请使用新密码登录。')).toBeDefined();
    expect(byName(view.container, '登录塔姆塞')).toBeDefined();
    view.unmount();
  });
});
