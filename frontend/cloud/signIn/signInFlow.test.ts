import { describe, expect, it } from 'vitest';
import type { ResetLink } from '../authLinks';
import { initialSignInState, signInLayout, signInReducer, type SignInAction, type SignInState } from './signInFlow';

const link: ResetLink = { kind: 'reset', value: 'k.r.t', emailKey: 'k', resetId: 'r', token: 't' };
const phoneAll = { phoneLogin: true, phoneRegistration: true, phoneReset: true };

/** A form half filled in, with messages showing, to see what each step keeps and drops. */
function typed(over: Partial<SignInState> = {}): SignInState {
  return {
    ...initialSignInState(null, ''),
    email: 'a@b.cn',
    phone: '13812345678',
    code: '123456',
    password: 'secret12',
    confirm: 'secret12',
    nickname: '青',
    error: 'old error',
    notice: 'old notice',
    ...over,
  };
}

describe('the sign-in flow', () => {
  it('starts on the reset form with a reset link in the fragment and keeps a notice it was handed', () => {
    expect(initialSignInState(null, '')).toMatchObject({ mode: 'login', resetToken: null, notice: '' });
    expect(initialSignInState(link, '登录已过期')).toMatchObject({ mode: 'reset', resetToken: link, notice: '登录已过期' });
  });

  it.each<[string, SignInState, SignInAction, Partial<SignInState>]>([
    [
      'switching to register drops the messages, the code, a reset link and the confirmation',
      typed({ mode: 'reset', resetToken: link }),
      { type: 'switchMode', mode: 'register' },
      { mode: 'register', error: '', notice: '', code: '', resetToken: null, confirm: '', email: 'a@b.cn', password: 'secret12' },
    ],
    [
      'switching to reset keeps the confirmation and a link',
      typed({ resetToken: link }),
      { type: 'switchMode', mode: 'reset' },
      { mode: 'reset', code: '', resetToken: link, confirm: 'secret12', error: '', notice: '' },
    ],
    [
      'a verification link shows its notice and makes the screen busy',
      typed(),
      { type: 'verifyingLink', notice: '正在验证邮箱…' },
      { busy: true, error: '', notice: '正在验证邮箱…' },
    ],
    [
      'a failed link verification replaces the notice by the error',
      typed({ busy: true }),
      { type: 'linkVerificationFailed', error: '邮箱验证失败' },
      { notice: '', error: '邮箱验证失败', busy: true },
    ],
    [
      'a reset link opens the reset form without messages',
      typed(),
      { type: 'resetLinkArrived', link },
      { mode: 'reset', resetToken: link, error: '', notice: '', confirm: 'secret12' },
    ],
    [
      'the verification panel opens on the sign-in form with the address and without the password',
      typed({ mode: 'register' }),
      { type: 'openVerification', email: 'new@b.cn' },
      { mode: 'login', verificationEmail: 'new@b.cn', email: 'new@b.cn', password: '', error: '', notice: '' },
    ],
    [
      'leaving the panel to edit the address goes to the register form',
      typed({ verificationEmail: 'new@b.cn', resetToken: link }),
      { type: 'closeVerification', mode: 'register' },
      { verificationEmail: '', mode: 'register', code: '', resetToken: null, confirm: '', error: '', notice: '' },
    ],
    [
      'a reset by SMS signs in with the phone number',
      typed({ mode: 'reset' }),
      { type: 'phoneResetDone', phone: '13812345678', notice: '新密码已设置' },
      { mode: 'login', email: '13812345678', password: '', confirm: '', code: '', notice: '新密码已设置', error: 'old error' },
    ],
    [
      'a reset by link forgets the link and keeps the address',
      typed({ mode: 'reset', resetToken: link }),
      { type: 'linkResetDone', notice: '新密码已设置' },
      { mode: 'login', resetToken: null, password: '', confirm: '', code: '123456', email: 'a@b.cn', notice: '新密码已设置' },
    ],
    ['typing changes one field', typed(), { type: 'type', field: 'nickname', value: '白' }, { nickname: '白', email: 'a@b.cn' }],
    ['clearing the messages keeps the fields', typed(), { type: 'clearMessages' }, { error: '', notice: '', password: 'secret12' }],
  ])('%s', (_name, before, action, expected) => {
    const untouched = { ...before };
    expect(signInReducer(before, action)).toMatchObject(expected);
    expect(before).toEqual(untouched);
  });

  it.each<[string, Partial<SignInState>, Partial<ReturnType<typeof signInLayout>>]>([
    ['sign in', {}, { usesPhone: false, showsPassword: true, showsConfirm: false, emailResetting: false }],
    ['register by phone without the capability', { mode: 'register', registerMethod: 'phone' }, { phoneRegistering: false, usesPhone: false }],
    ['register by phone', { mode: 'register', registerMethod: 'phone', capabilities: phoneAll }, { phoneRegistering: true, usesPhone: true }],
    ['reset by e-mail', { mode: 'reset' }, { emailResetting: true, showsPassword: false, showsConfirm: false }],
    ['reset by SMS', { mode: 'reset', resetMethod: 'phone', capabilities: phoneAll }, { phoneResetting: true, usesPhone: true, showsConfirm: true }],
    ['reset by link, whatever the method', { mode: 'reset', resetToken: link, resetMethod: 'phone', capabilities: phoneAll }, { phoneResetting: false, emailResetting: false, showsPassword: true, showsConfirm: true }],
  ])('the %s form shows the fields it needs', (_name, over, expected) => {
    expect(signInLayout({ ...initialSignInState(null, ''), ...over })).toMatchObject(expected);
  });
});
