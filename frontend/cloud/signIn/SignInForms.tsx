// The sign-in, registration and password-reset forms: tabs, heading, the fields the current step
// needs, the messages and the links between the steps. The state and the requests belong to the screen.
import { Eye, EyeOff } from 'lucide-react';
import type { Dispatch, FormEvent, ReactNode } from 'react';
import { pickText, type InterfaceLanguage } from '../../i18n/language';
import { fieldClass, primaryButtonClass } from '../../ui/SmallDialog';
import { PRIVACY_URL, TERMS_URL, digitsOnly, isMainlandPhone } from '../signInRules';
import { signInLayout, type SignInAction, type SignInFields, type SignInMode, type SignInState } from './signInFlow';
import { Field, LegalLink, MethodSwitch } from './signInParts';

interface SignInFormsProps {
  state: SignInState;
  dispatch: Dispatch<SignInAction>;
  language: InterfaceLanguage;
  messages: ReactNode;
  smsSeconds: number;
  onSubmit: (event: FormEvent) => Promise<void>;
  onRequestCode: () => Promise<void>;
  onSwitchMode: (mode: SignInMode) => void;
}

export function SignInForms({ state, dispatch, language, messages, smsSeconds, onSubmit, onRequestCode, onSwitchMode }: SignInFormsProps) {
  const { mode, registerMethod, resetMethod, email, phone, code, password, confirm, nickname, consent, showPassword, busy, sendingCode, resetToken, capabilities } = state;
  const { phoneResetting, usesPhone, emailResetting, showsPassword, showsConfirm } = signInLayout(state);
  const type = (field: keyof SignInFields, value: string) => dispatch({ type: 'type', field, value });

  const title =
    mode === 'login' ? pickText('欢迎回来', 'Welcome back', language) : mode === 'register' ? pickText('创建正式版账号', 'Create your official account', language) : pickText('找回密码', 'Reset your password', language);
  const subtitle =
    mode === 'login'
      ? pickText('你写下的故事，还在上次停下的地方。', 'Your writing is right where you left it.', language)
      : mode === 'reset'
        ? resetToken
          ? pickText('为你的账号设置新密码。', 'Set a new password for your account.', language)
          : phoneResetting
            ? '用手机验证码设置新密码。'
            : pickText('输入注册邮箱，我们会发送安全的重置链接。', 'Enter your email and we will send a secure reset link.', language)
        : null;
  const submitLabel =
    mode === 'login'
      ? pickText('登录塔姆塞', 'Sign in to Tamsel', language)
      : mode === 'register'
        ? pickText('创建我的账号', 'Create my account', language)
        : emailResetting
          ? pickText('发送重置链接', 'Send reset link', language)
          : pickText('设置新密码', 'Set new password', language);

  const passwordType = showPassword ? 'text' : 'password';

  return (
    <>
      {mode !== 'reset' && (
        <div className="signin-tabs" role="tablist">
          <button type="button" role="tab" aria-selected={mode === 'login'} onClick={() => onSwitchMode('login')}>
            {pickText('登录', 'Sign in', language)}
          </button>
          <button type="button" role="tab" aria-selected={mode === 'register'} onClick={() => onSwitchMode('register')}>
            {pickText('创建账号', 'Create account', language)}
          </button>
        </div>
      )}
      <h1 className="signin-title">{title}</h1>
      {subtitle && <p className="signin-subtitle">{subtitle}</p>}

      {mode === 'register' && capabilities.phoneRegistration && (
        <MethodSwitch value={registerMethod} labels={['邮箱注册', '手机号注册']} onChange={(method) => dispatch({ type: 'method', of: 'register', method })} />
      )}
      {mode === 'reset' && !resetToken && capabilities.phoneReset && (
        <MethodSwitch value={resetMethod} labels={['邮箱找回', '手机号找回']} onChange={(method) => dispatch({ type: 'method', of: 'reset', method })} />
      )}

      <form className="signin-form" onSubmit={(event) => void onSubmit(event)}>
        {mode === 'register' && (
          <Field label={pickText('昵称（选填）', 'Pen name (optional)', language)}>
            <input
              className={fieldClass}
              value={nickname}
              maxLength={30}
              placeholder={pickText('希望塔姆塞怎么称呼你？', 'How should Tamsel call you?', language)}
              onChange={(event) => type('nickname', event.target.value)}
            />
          </Field>
        )}
        {!usesPhone && !(mode === 'reset' && resetToken) && (
          <Field label={mode === 'login' && capabilities.phoneLogin ? '邮箱或手机号' : pickText('邮箱', 'Email', language)}>
            <input
              className={fieldClass}
              type={mode === 'login' && capabilities.phoneLogin ? 'text' : 'email'}
              required
              autoComplete="username"
              value={email}
              placeholder={mode === 'login' && capabilities.phoneLogin ? '邮箱 / 手机号' : 'name@example.com'}
              onChange={(event) => type('email', event.target.value)}
            />
          </Field>
        )}
        {usesPhone && (
          <>
            <Field label="手机号">
              <div className="signin-phone">
                <span>+86</span>
                <input
                  className={fieldClass}
                  inputMode="numeric"
                  required
                  pattern="1[3-9][0-9]{9}"
                  placeholder="11位手机号"
                  value={phone}
                  onChange={(event) => type('phone', digitsOnly(event.target.value, 11))}
                />
              </div>
            </Field>
            <Field label="验证码">
              <div className="signin-code">
                <input
                  className={fieldClass}
                  inputMode="numeric"
                  required
                  pattern="[0-9]{6}"
                  placeholder="6位验证码"
                  value={code}
                  onChange={(event) => type('code', digitsOnly(event.target.value, 6))}
                />
                <button
                  type="button"
                  className="signin-code-button"
                  disabled={sendingCode || smsSeconds > 0 || !isMainlandPhone(phone)}
                  onClick={() => void onRequestCode()}
                >
                  {smsSeconds > 0 ? `${smsSeconds}秒后重发` : '获取验证码'}
                </button>
              </div>
            </Field>
          </>
        )}
        {showsPassword && (
          <Field label={mode === 'reset' ? pickText('新密码', 'New password', language) : pickText('密码', 'Password', language)}>
            <div className="signin-password">
              <input
                className={fieldClass}
                type={passwordType}
                required
                minLength={8}
                maxLength={72}
                autoComplete={mode === 'login' ? 'current-password' : 'new-password'}
                placeholder={pickText('至少8位，需包含字母和数字', '8+ characters with letters and numbers', language)}
                value={password}
                onChange={(event) => type('password', event.target.value)}
              />
              <button
                type="button"
                className="signin-eye"
                aria-label={showPassword ? pickText('隐藏密码', 'Hide password', language) : pickText('显示密码', 'Show password', language)}
                title={showPassword ? pickText('隐藏密码', 'Hide password', language) : pickText('显示密码', 'Show password', language)}
                onClick={() => dispatch({ type: 'togglePassword' })}
              >
                {showPassword ? <EyeOff aria-hidden="true" /> : <Eye aria-hidden="true" />}
              </button>
            </div>
          </Field>
        )}
        {showsConfirm && (
          <Field label={pickText('确认新密码', 'Confirm new password', language)}>
            <input
              className={fieldClass}
              type={passwordType}
              required
              minLength={8}
              maxLength={72}
              autoComplete="new-password"
              placeholder={pickText('再次输入新密码', 'Enter the new password again', language)}
              value={confirm}
              onChange={(event) => type('confirm', event.target.value)}
            />
          </Field>
        )}
        {mode === 'register' && (
          <label className="signin-consent">
            <input type="checkbox" required checked={consent} onChange={(event) => dispatch({ type: 'consent', given: event.target.checked })} />
            <span>
              {pickText('我已阅读并同意 ', 'I have read and agree to the ', language)}
              <LegalLink url={TERMS_URL}>{pickText('服务条款', 'Terms of Service', language)}</LegalLink>
              {pickText(' 和 ', ' and ', language)}
              <LegalLink url={PRIVACY_URL}>{pickText('隐私政策', 'Privacy Policy', language)}</LegalLink>
            </span>
          </label>
        )}
        {messages}
        <button type="submit" className={`${primaryButtonClass} signin-submit`} disabled={busy}>
          {submitLabel}
        </button>
      </form>

      {mode === 'login' && (
        <button type="button" className="signin-link" onClick={() => onSwitchMode('reset')}>
          {pickText('忘记密码？', 'Forgot your password?', language)}
        </button>
      )}
      {mode === 'reset' && (
        <button type="button" className="signin-link" onClick={() => onSwitchMode('login')}>
          {pickText('返回登录', 'Back to sign in', language)}
        </button>
      )}
    </>
  );
}
