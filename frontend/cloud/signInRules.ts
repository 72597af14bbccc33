// The small rules of the sign-in screen: phone and code fields, masking, mail providers, legal texts.

export const LEGAL_CONSENT = { accepted: true, termsVersion: '2026-07-24', privacyVersion: '2026-08-01' } as const;

/** The product's public web origin, where the terms and privacy pages live. */
const PUBLIC_WEB_ORIGIN = 'https://www.tamsel.cn';
export const TERMS_URL = `${PUBLIC_WEB_ORIGIN}/terms/`;
export const PRIVACY_URL = `${PUBLIC_WEB_ORIGIN}/privacy/`;

const PHONE_PATTERN = /^1[3-9][0-9]{9}$/;

/** Digits only, at most `limit` of them. */
export function digitsOnly(text: string, limit: number): string {
  return text.replace(/\D/g, '').slice(0, limit);
}

export function isMainlandPhone(phone: string): boolean {
  return PHONE_PATTERN.test(phone);
}

/** The local part keeps 1 character (2 or fewer) or 2, the rest becomes asterisks, at least 3. */
export function maskEmail(email: string): string {
  const at = email.indexOf('@');
  if (at <= 0 || at === email.length - 1) return email;
  const local = email.slice(0, at);
  const kept = local.length <= 2 ? 1 : 2;
  return local.slice(0, kept) + '*'.repeat(Math.max(3, local.length - kept)) + email.slice(at);
}

/** Whole minutes, rounded up. */
export function validityMinutes(expiresInSeconds: unknown): number {
  const seconds = typeof expiresInSeconds === 'number' && Number.isFinite(expiresInSeconds) ? expiresInSeconds : 300;
  return Math.ceil(seconds / 60);
}

export interface MailProvider {
  label: [string, string];
  url: string;
  domains: readonly string[];
}

const MAIL_PROVIDERS: readonly MailProvider[] = [
  { label: ['打开 QQ 邮箱', 'Open QQ Mail'], url: 'https://mail.qq.com/', domains: ['qq.com', 'foxmail.com'] },
  { label: ['打开网易邮箱', 'Open NetEase Mail'], url: 'https://mail.163.com/', domains: ['163.com', '126.com', 'yeah.net'] },
  { label: ['打开 Outlook', 'Open Outlook'], url: 'https://outlook.live.com/mail/', domains: ['outlook.com', 'hotmail.com', 'live.com', 'msn.com'] },
  { label: ['打开 Gmail', 'Open Gmail'], url: 'https://mail.google.com/', domains: ['gmail.com'] },
  { label: ['打开 iCloud 邮件', 'Open iCloud Mail'], url: 'https://www.icloud.com/mail', domains: ['icloud.com', 'me.com', 'mac.com'] },
  { label: ['打开新浪邮箱', 'Open Sina Mail'], url: 'https://mail.sina.com.cn/', domains: ['sina.com', 'sina.cn'] },
];

export function mailProviderFor(email: string): MailProvider | null {
  const domain = email.slice(email.lastIndexOf('@') + 1).toLowerCase();
  if (!email.includes('@') || domain === '') return null;
  return MAIL_PROVIDERS.find((provider) => provider.domains.includes(domain)) ?? null;
}

/** Only web addresses go to the system's opener. */
export function isWebAddress(url: string): boolean {
  try {
    const { protocol } = new URL(url);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}
