// The account rules the cloud service enforces: addresses, phone numbers, passwords, pen names
// and the consent sent with a registration. Each check throws an ApiError the client shows.
import { ApiError } from './router.mjs';

export const TERMS_VERSION = '2026-07-24';
export const PRIVACY_VERSION = '2026-08-01';

const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const PHONE_PATTERN = /^1[3-9][0-9]{9}$/;
const NICKNAME_LIMIT = 30;

export function normalizeEmail(text) {
  return typeof text === 'string' ? text.trim().toLowerCase() : '';
}

export function requireEmail(text) {
  const email = normalizeEmail(text);
  if (!EMAIL_PATTERN.test(email)) throw new ApiError(400, 'INVALID_EMAIL', '请输入有效的邮箱地址。');
  return email;
}

export function isPhoneNumber(text) {
  return typeof text === 'string' && PHONE_PATTERN.test(text);
}

export function requirePhone(text) {
  if (!isPhoneNumber(text)) throw new ApiError(400, 'INVALID_PHONE', '请输入有效的 11 位手机号。');
  return text;
}

export function maskPhone(phone) {
  return `${phone.slice(0, 3)}****${phone.slice(-4)}`;
}

/** 8 to 72 characters with at least one ASCII letter and one digit. */
export function requireStrongPassword(password) {
  const ok = typeof password === 'string'
    && password.length >= 8 && password.length <= 72
    && /[A-Za-z]/.test(password) && /[0-9]/.test(password);
  if (!ok) throw new ApiError(400, 'WEAK_PASSWORD', '密码需为 8～72 位，并同时包含字母和数字。');
  return password;
}

/** Trims and collapses white space; at most 30 code points; empty only where `optional`. */
export function requireNickname(value, { optional }) {
  if (value === undefined || value === null) {
    if (optional) return '';
    throw new ApiError(400, 'INVALID_NICKNAME', '请输入 1～30 个字符的昵称或笔名。');
  }
  if (typeof value !== 'string') throw new ApiError(400, 'INVALID_NICKNAME', '请输入 1～30 个字符的昵称或笔名。');
  const nickname = value.trim().replace(/\s+/gu, ' ');
  const length = [...nickname].length;
  if ((length === 0 && !optional) || length > NICKNAME_LIMIT) {
    throw new ApiError(400, 'INVALID_NICKNAME', '请输入 1～30 个字符的昵称或笔名。');
  }
  return nickname;
}

export function requireLegalConsent(consent) {
  const given = consent !== null && typeof consent === 'object' && consent.accepted === true;
  if (!given) throw new ApiError(400, 'LEGAL_CONSENT_REQUIRED', '请先阅读并同意服务条款和隐私政策。');
  if (consent.termsVersion !== TERMS_VERSION || consent.privacyVersion !== PRIVACY_VERSION) {
    throw new ApiError(400, 'LEGAL_CONSENT_OUTDATED', '服务条款或隐私政策已更新，请刷新后重新同意。');
  }
  return { accepted: true, termsVersion: TERMS_VERSION, privacyVersion: PRIVACY_VERSION };
}

/** The named members of a body, each required to be a string. */
export function requireStrings(body, names) {
  const values = {};
  for (const name of names) {
    if (typeof body?.[name] !== 'string') throw new ApiError(400, 'INVALID_REQUEST', `请求缺少 ${name}。`);
    values[name] = body[name];
  }
  return values;
}
