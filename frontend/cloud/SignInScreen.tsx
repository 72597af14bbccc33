// The full-window screen of a writer who is not signed in: sign in by e-mail (or phone), register by
// e-mail or phone, confirm an e-mail address through its link, and set a new password by link or SMS.
// Every request goes through the cloud client; the session itself stays with the host.
import { Eye, EyeOff } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type FormEvent, type ReactNode } from 'react';
import { openUrl } from '../host/opener';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { BrandMark } from '../ui/BrandMark';
import { fieldClass, primaryButtonClass } from '../ui/SmallDialog';
import { loadAcquisition, type AcquisitionRecord } from './acquisition';
import type { CloudSession } from './cloudSession';
import { readResetLink, readVerificationLink, removeAuthFragment, type ResetLink } from './authLinks';
import { BetaApiError, callCloudApi, errorMessageOf, isEmailVerificationRequired } from './cloudApi';
import {
  LEGAL_CONSENT,
  PRIVACY_URL,
  TERMS_URL,
  digitsOnly,
  isMainlandPhone,
  isWebAddress,
  mailProviderFor,
  maskEmail,
  validityMinutes,
} from './signInRules';
import { useCountdown } from './useCountdown';
import './signIn.css';

export type SignInMode = 'login' | 'register' | 'reset';
type Method = 'email' | 'phone';

export interface SignInScreenProps {
  provider: 'cloudbase';
  acquisition?: AcquisitionRecord | null;
  notice?: string;
  onAuthenticated: (session: CloudSession) => void;
}

interface Capabilities {
  phoneLogin: boolean;
  phoneRegistration: boolean;
  phoneReset: boolean;
}

const noCapabilities: Capabilities = { phoneLogin: false, phoneRegistration: false, phoneReset: false };

function post(path: string, payload: unknown): Promise<unknown> {
  return callCloudApi(path, { method: 'POST', body: JSON.stringify(payload) });
}

export function SignInScreen({ acquisition, notice: startNotice, onAuthenticated }: SignInScreenProps) {
  const { language, setLanguage } = useI18n();
  const tr = (chinese: string, english: string) => pickText(chinese, english, language);

  const [mode, setMode] = useState<SignInMode>(() => (readResetLink(window.location.hash) ? 'reset' : 'login'));
  const [registerMethod, setRegisterMethod] = useState<Method>('email');
  const [resetMethod, setResetMethod] = useState<Method>('email');
  const [email, setEmail] = useState('');
  const [phone, setPhone] = useState('');
  const [code, setCode] = useState('');
  const [password, setPassword] = useState('');
  const [confirm, setConfirm] = useState('');
  const [nickname, setNickname] = useState('');
  const [consent, setConsent] = useState(false);
  const [showPassword, setShowPassword] = useState(false);
  const [busy, setBusy] = useState(false);
  const [sendingCode, setSendingCode] = useState(false);
  const smsCountdown = useCountdown();
  const resendCountdown = useCountdown();
  const [verificationEmail, setVerificationEmail] = useState('');
  const [resetToken, setResetToken] = useState<ResetLink | null>(() => readResetLink(window.location.hash));
  const [capabilities, setCapabilities] = useState<Capabilities>(noCapabilities);
  const [error, setError] = useState('');
  const [notice, setNotice] = useState(startNotice ?? '');

  const clearMessages = () => {
    setError('');
    setNotice('');
  };

  // Capabilities, once.
  const askedCapabilities = useRef(false);
  useEffect(() => {
    if (askedCapabilities.current) return;
    askedCapabilities.current = true;
    callCloudApi('/auth/capabilities').then(
      (answer) => {
        const value = (answer ?? {}) as Record<string, unknown>;
        setCapabilities({
          phoneLogin: value.phoneLoginEnabled === true,
          phoneRegistration: value.phoneRegistrationEnabled === true,
          phoneReset: value.phonePasswordResetEnabled === true,
        });
      },
      () => setCapabilities(noCapabilities),
    );
  }, []);

  // Links in the fragment, at start and whenever it changes; each verification value is sent once.
  const handledVerification = useRef<string | null>(null);
  const handleLinks = useCallback(() => {
    const hash = window.location.hash;
    const reset = readResetLink(hash);
    const verification = reset ? null : readVerificationLink(hash);
    if (verification && verification.value !== handledVerification.current) {
      handledVerification.current = verification.value;
      setBusy(true);
      setError('');
      setNotice(pickText('正在验证邮箱…', 'Verifying your email…'));
      const { emailKey, verificationId, token } = verification;
      post('/auth/verify-email', { emailKey, verificationId, token })
        .then(
          (session) => {
            removeAuthFragment();
            onAuthenticated(session as CloudSession);
          },
          (failure: unknown) => {
            removeAuthFragment();
            setNotice('');
            setError(errorMessageOf(failure, pickText('邮箱验证失败，请重新发送验证邮件。', 'Email verification failed. Please try again.')));
          },
        )
        .finally(() => setBusy(false));
    }
    if (reset) {
      setResetToken(reset);
      setMode('reset');
      setError('');
      setNotice('');
    }
  }, [onAuthenticated]);
  useEffect(() => {
    handleLinks();
    window.addEventListener('hashchange', handleLinks);
    return () => window.removeEventListener('hashchange', handleLinks);
  }, [handleLinks]);

  const switchMode = (next: SignInMode) => {
    setMode(next);
    clearMessages();
    if (next !== 'reset') {
      setResetToken(null);
      setConfirm('');
    }
    setCode('');
    smsCountdown.reset();
  };

  const openVerificationPanel = (address: string, countdown: number) => {
    setEmail(address);
    setPassword('');
    setMode('login');
    clearMessages();
    setVerificationEmail(address);
    resendCountdown.start(countdown);
  };

  const closeVerificationPanel = (next: SignInMode) => {
    setVerificationEmail('');
    resendCountdown.reset();
    switchMode(next);
  };

  const phoneRegistering = mode === 'register' && registerMethod === 'phone' && capabilities.phoneRegistration;
  const phoneResetting = mode === 'reset' && !resetToken && resetMethod === 'phone' && capabilities.phoneReset;
  const usesPhone = phoneRegistering || phoneResetting;
  const emailResetting = mode === 'reset' && !resetToken && !phoneResetting;
  const showsPassword = !emailResetting;
  const showsConfirm = mode === 'reset' && (resetToken !== null || phoneResetting);
  const fallback = tr('登录失败，请稍后再试。', 'Could not sign in. Please try again.');

  const requestCode = async () => {
    clearMessages();
    setSendingCode(true);
    try {
      const answer = (await post('/auth/phone/code', { phone, purpose: mode === 'register' ? 'register' : 'reset_password' })) as Record<string, unknown>;
      const resendAfter = typeof answer?.resendAfterSeconds === 'number' ? answer.resendAfterSeconds : 60;
      smsCountdown.start(resendAfter);
      setNotice(`验证码已发送至 ${String(answer?.phoneMasked ?? '')}，${validityMinutes(answer?.expiresInSeconds)} 分钟内有效。`);
    } catch (failure) {
      setError(errorMessageOf(failure, '验证码暂时无法发送，请稍后再试。'));
    } finally {
      setSendingCode(false);
    }
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    clearMessages();
    setBusy(true);
    try {
      if (mode === 'reset') await submitReset();
      else if (mode === 'login') onAuthenticated((await post('/auth/login', { identifier: email, password })) as CloudSession);
      else await submitRegistration();
    } catch (failure) {
      if (mode === 'login' && isEmailVerificationRequired(failure)) openVerificationPanel(failure.email, 0);
      else setError(errorMessageOf(failure, fallback));
    } finally {
      setBusy(false);
    }
  };

  const submitReset = async () => {
    if (phoneResetting) {
      if (password !== confirm) return setError('两次输入的新密码不一致。');
      await post('/auth/phone/password/reset', { phone, code, password });
      setPassword('');
      setConfirm('');
      setCode('');
      setMode('login');
      setEmail(phone);
      setNotice('新密码已设置，请使用手机号和新密码登录。');
    } else if (resetToken) {
      if (password !== confirm) return setError(tr('两次输入的新密码不一致。', 'The passwords do not match.'));
      const { emailKey, resetId, token } = resetToken;
      await post('/auth/password/reset/confirm', { emailKey, resetId, token, password });
      removeAuthFragment();
      setPassword('');
      setConfirm('');
      setResetToken(null);
      setMode('login');
      setNotice(tr('新密码已设置，请使用新密码登录。', 'Your password has been updated. Please sign in with the new password.'));
    } else {
      await post('/auth/password/reset/request', { email });
      setNotice(tr('如果该邮箱已注册，稍后会收到重置密码链接。', 'If this email is registered, you will receive a reset link shortly.'));
    }
  };

  const submitRegistration = async () => {
    const record = acquisition ?? loadAcquisition();
    if (phoneRegistering) {
      const session = await post('/auth/phone/register', { phone, code, password, nickname, acquisition: record, legalConsent: LEGAL_CONSENT });
      onAuthenticated(session as CloudSession);
      return;
    }
    const answer = (await post('/auth/register', {
      email,
      password,
      nickname,
      acquisition: record,
      ...(consent ? { legalConsent: LEGAL_CONSENT } : {}),
    })) as { verificationRequired?: unknown; email?: unknown } & CloudSession;
    if (answer?.verificationRequired === true) openVerificationPanel(typeof answer.email === 'string' ? answer.email : email, 60);
    else onAuthenticated(answer);
  };

  const title =
    mode === 'login' ? tr('欢迎回来', 'Welcome back') : mode === 'register' ? tr('创建正式版账号', 'Create your official account') : tr('找回密码', 'Reset your password');
  const subtitle =
    mode === 'login'
      ? tr('你写下的故事，还在上次停下的地方。', 'Your writing is right where you left it.')
      : mode === 'reset'
        ? resetToken
          ? tr('为你的账号设置新密码。', 'Set a new password for your account.')
          : phoneResetting
            ? '用手机验证码设置新密码。'
            : tr('输入注册邮箱，我们会发送安全的重置链接。', 'Enter your email and we will send a secure reset link.')
        : null;
  const submitLabel =
    mode === 'login'
      ? tr('登录塔姆塞', 'Sign in to Tamsel')
      : mode === 'register'
        ? tr('创建我的账号', 'Create my account')
        : emailResetting
          ? tr('发送重置链接', 'Send reset link')
          : tr('设置新密码', 'Set new password');

  const passwordType = showPassword ? 'text' : 'password';
  const messages = <MessageBoxes error={error} notice={notice} />;

  return (
    <div className="signin-root">
      <button type="button" className="signin-language" onClick={() => setLanguage(language === 'en' ? 'zh-CN' : 'en')}>
        {language === 'en' ? '中文' : 'English'}
      </button>
      <BrandPanel />
      <main className="signin-main">
        <div className="signin-card">
          <NarrowBrand />
          {verificationEmail ? (
            <VerificationPanel
              email={verificationEmail}
              messages={messages}
              busy={busy}
              countdown={resendCountdown.seconds}
              onResend={async () => {
                clearMessages();
                setBusy(true);
                try {
                  await post('/auth/verify-email/resend', { email: verificationEmail });
                  resendCountdown.start(60);
                  setNotice(tr('新的验证邮件已发送，请使用最新一封邮件里的链接。', 'A new verification email has been sent. Please use the newest link.'));
                } catch (failure) {
                  if (failure instanceof BetaApiError && failure.code === 'EMAIL_VERIFICATION_RESEND_THROTTLED') resendCountdown.start(60);
                  setError(errorMessageOf(failure, tr('验证邮件暂时无法重发，请稍后再试。', 'Could not resend the verification email.')));
                } finally {
                  setBusy(false);
                }
              }}
              onOpenMail={async (url) => {
                try {
                  if (!isWebAddress(url)) throw new Error('not a web address');
                  await openUrl(url);
                } catch {
                  setError(tr('暂时无法打开邮箱，请手动进入邮箱查看。', 'Could not open the mailbox. Please open it manually.'));
                }
              }}
              onBackToLogin={() => closeVerificationPanel('login')}
              onEditEmail={() => closeVerificationPanel('register')}
            />
          ) : (
            <>
              {mode !== 'reset' && (
                <div className="signin-tabs" role="tablist">
                  <button type="button" role="tab" aria-selected={mode === 'login'} onClick={() => switchMode('login')}>
                    {tr('登录', 'Sign in')}
                  </button>
                  <button type="button" role="tab" aria-selected={mode === 'register'} onClick={() => switchMode('register')}>
                    {tr('创建账号', 'Create account')}
                  </button>
                </div>
              )}
              <h1 className="signin-title">{title}</h1>
              {subtitle && <p className="signin-subtitle">{subtitle}</p>}

              {mode === 'register' && capabilities.phoneRegistration && (
                <MethodSwitch value={registerMethod} labels={['邮箱注册', '手机号注册']} onChange={setRegisterMethod} />
              )}
              {mode === 'reset' && !resetToken && capabilities.phoneReset && (
                <MethodSwitch value={resetMethod} labels={['邮箱找回', '手机号找回']} onChange={setResetMethod} />
              )}

              <form className="signin-form" onSubmit={(event) => void submit(event)}>
                {mode === 'register' && (
                  <Field label={tr('昵称（选填）', 'Pen name (optional)')}>
                    <input
                      className={fieldClass}
                      value={nickname}
                      maxLength={30}
                      placeholder={tr('希望塔姆塞怎么称呼你？', 'How should Tamsel call you?')}
                      onChange={(event) => setNickname(event.target.value)}
                    />
                  </Field>
                )}
                {!usesPhone && !(mode === 'reset' && resetToken) && (
                  <Field label={mode === 'login' && capabilities.phoneLogin ? '邮箱或手机号' : tr('邮箱', 'Email')}>
                    <input
                      className={fieldClass}
                      type={mode === 'login' && capabilities.phoneLogin ? 'text' : 'email'}
                      required
                      autoComplete="username"
                      value={email}
                      placeholder={mode === 'login' && capabilities.phoneLogin ? '邮箱 / 手机号' : 'name@example.com'}
                      onChange={(event) => setEmail(event.target.value)}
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
                          onChange={(event) => setPhone(digitsOnly(event.target.value, 11))}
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
                          onChange={(event) => setCode(digitsOnly(event.target.value, 6))}
                        />
                        <button
                          type="button"
                          className="signin-code-button"
                          disabled={sendingCode || smsCountdown.seconds > 0 || !isMainlandPhone(phone)}
                          onClick={() => void requestCode()}
                        >
                          {smsCountdown.seconds > 0 ? `${smsCountdown.seconds}秒后重发` : '获取验证码'}
                        </button>
                      </div>
                    </Field>
                  </>
                )}
                {showsPassword && (
                  <Field label={mode === 'reset' ? tr('新密码', 'New password') : tr('密码', 'Password')}>
                    <div className="signin-password">
                      <input
                        className={fieldClass}
                        type={passwordType}
                        required
                        minLength={8}
                        maxLength={72}
                        autoComplete={mode === 'login' ? 'current-password' : 'new-password'}
                        placeholder={tr('至少8位，需包含字母和数字', '8+ characters with letters and numbers')}
                        value={password}
                        onChange={(event) => setPassword(event.target.value)}
                      />
                      <button
                        type="button"
                        className="signin-eye"
                        aria-label={showPassword ? tr('隐藏密码', 'Hide password') : tr('显示密码', 'Show password')}
                        title={showPassword ? tr('隐藏密码', 'Hide password') : tr('显示密码', 'Show password')}
                        onClick={() => setShowPassword((shown) => !shown)}
                      >
                        {showPassword ? <EyeOff aria-hidden="true" /> : <Eye aria-hidden="true" />}
                      </button>
                    </div>
                  </Field>
                )}
                {showsConfirm && (
                  <Field label={tr('确认新密码', 'Confirm new password')}>
                    <input
                      className={fieldClass}
                      type={passwordType}
                      required
                      minLength={8}
                      maxLength={72}
                      autoComplete="new-password"
                      placeholder={tr('再次输入新密码', 'Enter the new password again')}
                      value={confirm}
                      onChange={(event) => setConfirm(event.target.value)}
                    />
                  </Field>
                )}
                {mode === 'register' && (
                  <label className="signin-consent">
                    <input type="checkbox" required checked={consent} onChange={(event) => setConsent(event.target.checked)} />
                    <span>
                      {tr('我已阅读并同意 ', 'I have read and agree to the ')}
                      <LegalLink url={TERMS_URL}>{tr('服务条款', 'Terms of Service')}</LegalLink>
                      {tr(' 和 ', ' and ')}
                      <LegalLink url={PRIVACY_URL}>{tr('隐私政策', 'Privacy Policy')}</LegalLink>
                    </span>
                  </label>
                )}
                {messages}
                <button type="submit" className={`${primaryButtonClass} signin-submit`} disabled={busy}>
                  {submitLabel}
                </button>
              </form>

              {mode === 'login' && (
                <button type="button" className="signin-link" onClick={() => switchMode('reset')}>
                  {tr('忘记密码？', 'Forgot your password?')}
                </button>
              )}
              {mode === 'reset' && (
                <button type="button" className="signin-link" onClick={() => switchMode('login')}>
                  {tr('返回登录', 'Back to sign in')}
                </button>
              )}
            </>
          )}
          <p className="signin-footer">{tr('你的私密文稿只对当前账号可见', 'Your private drafts are visible only to your account.')}</p>
        </div>
      </main>
    </div>
  );
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="signin-field">
      <span className="signin-label">{label}</span>
      {children}
    </label>
  );
}

function MethodSwitch({ value, labels, onChange }: { value: Method; labels: [string, string]; onChange: (method: Method) => void }) {
  return (
    <div className="signin-methods">
      {(['email', 'phone'] as const).map((method, index) => (
        <button key={method} type="button" aria-pressed={value === method} onClick={() => onChange(method)}>
          {labels[index]}
        </button>
      ))}
    </div>
  );
}

function MessageBoxes({ error, notice }: { error: string; notice: string }) {
  return (
    <>
      {notice && (
        <p className="signin-notice" role="status">
          {notice}
        </p>
      )}
      {error && (
        <p className="signin-error" role="alert">
          {error}
        </p>
      )}
    </>
  );
}

/** Terms and privacy open in the system's browser. */
function LegalLink({ url, children }: { url: string; children: ReactNode }) {
  return (
    <a
      href={url}
      target="_blank"
      rel="noreferrer"
      onClick={(event) => {
        event.preventDefault();
        void openUrl(url).catch(() => undefined);
      }}
    >
      {children}
    </a>
  );
}

interface VerificationPanelProps {
  email: string;
  messages: ReactNode;
  busy: boolean;
  countdown: number;
  onResend: () => Promise<void>;
  onOpenMail: (url: string) => Promise<void>;
  onBackToLogin: () => void;
  onEditEmail: () => void;
}

function VerificationPanel(props: VerificationPanelProps) {
  const { language } = useI18n();
  const tr = (chinese: string, english: string) => pickText(chinese, english, language);
  const provider = mailProviderFor(props.email);
  return (
    <section className="signin-verification" aria-label={tr('验证邮箱', 'Verify your email')}>
      <h1 className="signin-title">{tr('只差最后一步啦 ✉️', 'One last step')}</h1>
      <p className="signin-subtitle">
        {tr('验证邮件已经发送至', 'We sent a verification email to')} <strong>{maskEmail(props.email)}</strong>
      </p>
      <div className="signin-help">
        <p>{tr('没有看到邮件？按这三步找找：', 'Can’t find it?')}</p>
        <ol>
          <li>{tr('在邮箱里搜索“塔姆塞”', 'Search your mailbox for “Tamsel”.')}</li>
          <li>{tr('检查垃圾邮件、广告邮件或订阅邮件', 'Check Spam, Promotions, or Subscriptions.')}</li>
          <li>{tr('如果重发过，请点开最新一封验证邮件', 'If you requested more than once, open the newest email.')}</li>
        </ol>
      </div>
      {props.messages}
      {provider && (
        <button type="button" className={`${primaryButtonClass} signin-submit`} onClick={() => void props.onOpenMail(provider.url)}>
          {pickText(provider.label[0], provider.label[1], language)}
        </button>
      )}
      <button type="button" className="signin-resend" disabled={props.busy || props.countdown > 0} onClick={() => void props.onResend()}>
        {props.countdown > 0
          ? tr(`${props.countdown} 秒后可重新发送`, `Resend in ${props.countdown}s`)
          : tr('重新发送验证邮件', 'Resend verification email')}
      </button>
      <div className="signin-verification-links">
        <button type="button" className="signin-link" onClick={props.onBackToLogin}>
          {tr('已经验证？返回登录', 'Verified? Back to sign in')}
        </button>
        <button type="button" className="signin-link" onClick={props.onEditEmail}>
          {tr('邮箱填错了，返回修改', 'Wrong email? Edit it')}
        </button>
      </div>
    </section>
  );
}

function BrandPanel() {
  const { language } = useI18n();
  const tr = (chinese: string, english: string) => pickText(chinese, english, language);
  return (
    <aside className="signin-brand">
      <div className="signin-brand-name">
        <BrandMark className="h-14 w-14 rounded-2xl" />
        <span className="signin-brand-primary">{tr('塔姆塞', 'Tamsel')}</span>
        {language !== 'en' && <span className="signin-brand-secondary">Tamsel</span>}
      </div>
      <p className="signin-brand-tagline">{tr('陪伴型写作小工具', 'A companion for writers')}</p>
      <h2 className="signin-brand-headline">
        {language === 'en' ? (
          'Make writing feel easier, and a little more comfortable.'
        ) : (
          <>
            让写作这件事，
            <br />
            轻松一点，舒服一点
          </>
        )}
      </h2>
      <ul className="signin-brand-features">
        <li>{tr('正文、大纲、人物与剧情卡放在一起', 'Novels, outlines and story cards in one place')}</li>
        <li>{tr('需要时再叫AI，灵感始终由你做主', 'AI helps when you ask, without taking over')}</li>
        <li>{tr('同一账号同步，换设备也能接着写', 'Continue with the same account on every device')}</li>
      </ul>
    </aside>
  );
}

function NarrowBrand() {
  const { language } = useI18n();
  return (
    <div className="signin-narrow-brand">
      <BrandMark className="h-10 w-10 rounded-xl" />
      <span className="signin-brand-primary">{pickText('塔姆塞', 'Tamsel', language)}</span>
      {language !== 'en' && <span className="signin-brand-secondary">Tamsel</span>}
      <span className="signin-narrow-slogan">{pickText('写一点点，也很好', 'Write a little. That is already good.', language)}</span>
    </div>
  );
}
