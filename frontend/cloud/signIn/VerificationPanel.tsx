// The panel shown after a registration or sign-in that still needs the e-mail address confirmed: where
// the mail went, how to find it, a button to the writer's mailbox and a resend with its countdown.
import type { ReactNode } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { primaryButtonClass } from '../../ui/SmallDialog';
import { mailProviderFor, maskEmail } from '../signInRules';

export interface VerificationPanelProps {
  email: string;
  messages: ReactNode;
  busy: boolean;
  countdown: number;
  onResend: () => Promise<void>;
  onOpenMail: (url: string) => Promise<void>;
  onBackToLogin: () => void;
  onEditEmail: () => void;
}

export function VerificationPanel(props: VerificationPanelProps) {
  const { language } = useI18n();
  const provider = mailProviderFor(props.email);
  return (
    <section className="signin-verification" aria-label={pickText('验证邮箱', 'Verify your email', language)}>
      <h1 className="signin-title">{pickText('只差最后一步啦 ✉️', 'One last step', language)}</h1>
      <p className="signin-subtitle">
        {pickText('验证邮件已经发送至', 'We sent a verification email to', language)} <strong>{maskEmail(props.email)}</strong>
      </p>
      <div className="signin-help">
        <p>{pickText('没有看到邮件？按这三步找找：', 'Can’t find it?', language)}</p>
        <ol>
          <li>{pickText('在邮箱里搜索“塔姆塞”', 'Search your mailbox for “Tamsel”.', language)}</li>
          <li>{pickText('检查垃圾邮件、广告邮件或订阅邮件', 'Check Spam, Promotions, or Subscriptions.', language)}</li>
          <li>{pickText('如果重发过，请点开最新一封验证邮件', 'If you requested more than once, open the newest email.', language)}</li>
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
          ? pickText(`${props.countdown} 秒后可重新发送`, `Resend in ${props.countdown}s`, language)
          : pickText('重新发送验证邮件', 'Resend verification email', language)}
      </button>
      <div className="signin-verification-links">
        <button type="button" className="signin-link" onClick={props.onBackToLogin}>
          {pickText('已经验证？返回登录', 'Verified? Back to sign in', language)}
        </button>
        <button type="button" className="signin-link" onClick={props.onEditEmail}>
          {pickText('邮箱填错了，返回修改', 'Wrong email? Edit it', language)}
        </button>
      </div>
    </section>
  );
}
