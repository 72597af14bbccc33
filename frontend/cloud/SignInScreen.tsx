// The full-window screen of a writer who is not signed in: sign in by e-mail (or phone), register by
// e-mail or phone, confirm an e-mail address through its link, and set a new password by link or SMS.
// Every request goes through the cloud client; the session itself stays with the host. What the
// screen holds lives in signIn/signInFlow; this file sends the requests and dispatches their outcome.
import { useCallback, useEffect, useReducer, useRef, type FormEvent } from 'react';
import { openUrl } from '../host/opener';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { loadAcquisition, type AcquisitionRecord } from './acquisition';
import type { CloudSession } from './cloudSession';
import { readResetLink, readVerificationLink, removeAuthFragment } from './authLinks';
import { BetaApiError, callCloudApi, errorMessageOf, isEmailVerificationRequired } from './cloudApi';
import { LEGAL_CONSENT, isWebAddress, validityMinutes } from './signInRules';
import { BrandPanel, NarrowBrand } from './signIn/SignInBrand';
import { initialSignInState, noCapabilities, signInLayout, signInReducer, type SignInMode } from './signIn/signInFlow';
import { SignInForms } from './signIn/SignInForms';
import { MessageBoxes } from './signIn/signInParts';
import { VerificationPanel } from './signIn/VerificationPanel';
import { useCountdown } from './useCountdown';
import './signIn.css';

export type { SignInMode } from './signIn/signInFlow';

export interface SignInScreenProps {
  provider: 'cloudbase';
  acquisition?: AcquisitionRecord | null;
  notice?: string;
  onAuthenticated: (session: CloudSession) => void;
}

function post(path: string, payload: unknown): Promise<unknown> {
  return callCloudApi(path, { method: 'POST', body: JSON.stringify(payload) });
}

export function SignInScreen({ acquisition, notice: startNotice, onAuthenticated }: SignInScreenProps) {
  const { language, setLanguage } = useI18n();
  const [state, dispatch] = useReducer(signInReducer, undefined, () => initialSignInState(readResetLink(window.location.hash), startNotice ?? ''));
  const { mode, email, phone, code, password, confirm, nickname, consent, busy, verificationEmail, resetToken, error, notice } = state;
  const smsCountdown = useCountdown();
  const resendCountdown = useCountdown();

  const clearMessages = () => dispatch({ type: 'clearMessages' });
  const setError = (message: string) => dispatch({ type: 'error', message });
  const setNotice = (message: string) => dispatch({ type: 'notice', message });
  const setBusy = (value: boolean) => dispatch({ type: 'busy', busy: value });

  // Capabilities, once.
  const askedCapabilities = useRef(false);
  useEffect(() => {
    if (askedCapabilities.current) return;
    askedCapabilities.current = true;
    callCloudApi('/auth/capabilities').then(
      (answer) => {
        const value = (answer ?? {}) as Record<string, unknown>;
        dispatch({
          type: 'capabilities',
          capabilities: {
            phoneLogin: value.phoneLoginEnabled === true,
            phoneRegistration: value.phoneRegistrationEnabled === true,
            phoneReset: value.phonePasswordResetEnabled === true,
          },
        });
      },
      () => dispatch({ type: 'capabilities', capabilities: noCapabilities }),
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
      dispatch({ type: 'verifyingLink', notice: pickText('正在验证邮箱…', 'Verifying your email…') });
      const { emailKey, verificationId, token } = verification;
      post('/auth/verify-email', { emailKey, verificationId, token })
        .then(
          (session) => {
            removeAuthFragment();
            onAuthenticated(session as CloudSession);
          },
          (failure: unknown) => {
            removeAuthFragment();
            dispatch({
              type: 'linkVerificationFailed',
              error: errorMessageOf(failure, pickText('邮箱验证失败，请重新发送验证邮件。', 'Email verification failed. Please try again.')),
            });
          },
        )
        .finally(() => dispatch({ type: 'busy', busy: false }));
    }
    if (reset) dispatch({ type: 'resetLinkArrived', link: reset });
  }, [onAuthenticated]);
  useEffect(() => {
    handleLinks();
    window.addEventListener('hashchange', handleLinks);
    return () => window.removeEventListener('hashchange', handleLinks);
  }, [handleLinks]);

  const switchMode = (next: SignInMode) => {
    dispatch({ type: 'switchMode', mode: next });
    smsCountdown.reset();
  };

  const openVerificationPanel = (address: string, countdown: number) => {
    dispatch({ type: 'openVerification', email: address });
    resendCountdown.start(countdown);
  };

  const closeVerificationPanel = (next: SignInMode) => {
    dispatch({ type: 'closeVerification', mode: next });
    resendCountdown.reset();
    smsCountdown.reset();
  };

  const { phoneRegistering, phoneResetting } = signInLayout(state);
  const fallback = pickText('登录失败，请稍后再试。', 'Could not sign in. Please try again.', language);

  const requestCode = async () => {
    clearMessages();
    dispatch({ type: 'sendingCode', sending: true });
    try {
      const answer = (await post('/auth/phone/code', { phone, purpose: mode === 'register' ? 'register' : 'reset_password' })) as Record<string, unknown>;
      const resendAfter = typeof answer?.resendAfterSeconds === 'number' ? answer.resendAfterSeconds : 60;
      smsCountdown.start(resendAfter);
      setNotice(`验证码已发送至 ${String(answer?.phoneMasked ?? '')}，${validityMinutes(answer?.expiresInSeconds)} 分钟内有效。`);
    } catch (failure) {
      setError(errorMessageOf(failure, '验证码暂时无法发送，请稍后再试。'));
    } finally {
      dispatch({ type: 'sendingCode', sending: false });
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
      dispatch({ type: 'phoneResetDone', phone, notice: '新密码已设置，请使用手机号和新密码登录。' });
    } else if (resetToken) {
      if (password !== confirm) return setError(pickText('两次输入的新密码不一致。', 'The passwords do not match.', language));
      const { emailKey, resetId, token } = resetToken;
      await post('/auth/password/reset/confirm', { emailKey, resetId, token, password });
      removeAuthFragment();
      dispatch({
        type: 'linkResetDone',
        notice: pickText('新密码已设置，请使用新密码登录。', 'Your password has been updated. Please sign in with the new password.', language),
      });
    } else {
      await post('/auth/password/reset/request', { email });
      setNotice(pickText('如果该邮箱已注册，稍后会收到重置密码链接。', 'If this email is registered, you will receive a reset link shortly.', language));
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

  const resendVerification = async () => {
    clearMessages();
    setBusy(true);
    try {
      await post('/auth/verify-email/resend', { email: verificationEmail });
      resendCountdown.start(60);
      setNotice(pickText('新的验证邮件已发送，请使用最新一封邮件里的链接。', 'A new verification email has been sent. Please use the newest link.', language));
    } catch (failure) {
      if (failure instanceof BetaApiError && failure.code === 'EMAIL_VERIFICATION_RESEND_THROTTLED') resendCountdown.start(60);
      setError(errorMessageOf(failure, pickText('验证邮件暂时无法重发，请稍后再试。', 'Could not resend the verification email.', language)));
    } finally {
      setBusy(false);
    }
  };

  const openMailbox = async (url: string) => {
    try {
      if (!isWebAddress(url)) throw new Error('not a web address');
      await openUrl(url);
    } catch {
      setError(pickText('暂时无法打开邮箱，请手动进入邮箱查看。', 'Could not open the mailbox. Please open it manually.', language));
    }
  };

  const messages = <MessageBoxes error={error} notice={notice} />;

  return (
    <div className="signin-root">
      <button type="button" className="signin-language" onClick={() => setLanguage(language === 'en' ? 'zh-CN' : 'en')}>
        {/* The switch names the language it switches to. */}
        {pickText('English', '中文', language)}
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
              onResend={resendVerification}
              onOpenMail={openMailbox}
              onBackToLogin={() => closeVerificationPanel('login')}
              onEditEmail={() => closeVerificationPanel('register')}
            />
          ) : (
            <SignInForms
              state={state}
              dispatch={dispatch}
              language={language}
              messages={messages}
              smsSeconds={smsCountdown.seconds}
              onSubmit={submit}
              onRequestCode={requestCode}
              onSwitchMode={switchMode}
            />
          )}
          <p className="signin-footer">{pickText('你的私密文稿只对当前账号可见', 'Your private drafts are visible only to your account.', language)}</p>
        </div>
      </main>
    </div>
  );
}
