// The /auth/ routes: capabilities, sign-in, registration by e-mail and phone, verification and
// reset links, SMS codes, the session, sign-out, and the signed-in account's own changes.
import { ApiError } from './router.mjs';
import {
  isPhoneNumber, maskPhone, normalizeEmail, requireEmail, requireLegalConsent, requireNickname,
  requirePhone, requireStrings, requireStrongPassword,
} from './rules.mjs';
import { RESEND_SECONDS, SMS_CODE_SECONDS, phoneDigest } from './state.mjs';

const ok = () => ({ ok: true });

/** A session answer that also hands out a new session token. */
function signIn(state, user) {
  return { ...state.sessionAnswer(user), desktopSessionToken: state.openSession(user) };
}

/** Starts the 60 s wait before another message of this kind to this address, or refuses with 429. */
function startResendWait(state, kind, to, code, message) {
  const wait = state.resendWait(kind, to);
  if (wait > 0) {
    throw new ApiError(429, code, message, { retryAfterSeconds: wait, expiresAt: new Date(state.now() + wait * 1000).toISOString() });
  }
  state.noteSent(kind, to);
}

/** The account of a usable mailed link, or the refusal for a link that is not. */
function linkedUser(state, kind, parts, code, message) {
  const entry = state.findLink(kind, parts);
  const user = entry ? state.users.get(entry.userId) : null;
  if (!user) throw new ApiError(400, code, message);
  return { entry, user };
}

function requireCapability(state, name) {
  if (!state.config.capabilities[name]) throw new ApiError(403, 'PHONE_AUTH_DISABLED', '当前暂不支持手机号验证码功能。');
}

function acquisitionOf(body) {
  const value = body.acquisition;
  return value !== null && typeof value === 'object' && !Array.isArray(value) ? value : null;
}

function login({ state, body }) {
  const { identifier, password } = requireStrings(body, ['identifier', 'password']);
  const phoneLogin = state.config.capabilities.phoneLoginEnabled && isPhoneNumber(identifier.trim());
  const user = phoneLogin ? state.userByPhone(identifier.trim()) : state.userByEmail(normalizeEmail(identifier));
  if (!user || !state.passwordMatches(user, password)) throw new ApiError(401, 'INVALID_CREDENTIALS', '账号或密码不正确。');
  if (user.authMethod === 'email' && !user.emailVerified) {
    throw new ApiError(403, 'EMAIL_VERIFICATION_REQUIRED', '请先完成邮箱验证后再登录。', { verificationRequired: true, email: user.email });
  }
  return signIn(state, user);
}

function register({ state, body }) {
  const email = requireEmail(body.email);
  const password = requireStrongPassword(body.password);
  const nickname = requireNickname(body.nickname, { optional: true });
  requireLegalConsent(body.legalConsent);
  if (state.userByEmail(email)) throw new ApiError(409, 'EMAIL_ALREADY_REGISTERED', '该邮箱已注册，请直接登录。');
  const verified = !state.config.requireEmailVerification;
  const user = state.createUser({ email, password, nickname, verified, acquisition: acquisitionOf(body) });
  if (verified) return signIn(state, user);
  state.mailLink('verify_email', user);
  state.noteSent('verify_email', email);
  return { verificationRequired: true, email };
}

function sendPhoneCode({ state, body }) {
  const { purpose } = body;
  if (purpose !== 'register' && purpose !== 'reset_password') throw new ApiError(400, 'INVALID_PURPOSE', '验证码用途不正确。');
  requireCapability(state, purpose === 'register' ? 'phoneRegistrationEnabled' : 'phonePasswordResetEnabled');
  const phone = requirePhone(body.phone);
  const existing = state.userByPhone(phone);
  if (purpose === 'register' && existing) throw new ApiError(409, 'PHONE_ALREADY_REGISTERED', '该手机号已注册，请直接登录。');
  startResendWait(state, `sms:${purpose}`, phoneDigest(phone), 'SMS_CODE_THROTTLED', '验证码发送太频繁，请稍后再试。');
  // A reset code goes only to a registered number; the answer is the same either way.
  if (purpose === 'register' || existing) state.sendSmsCode(phone, purpose, existing?.id ?? null);
  return { phoneMasked: maskPhone(phone), resendAfterSeconds: RESEND_SECONDS, expiresInSeconds: SMS_CODE_SECONDS };
}

function takeSmsCode(state, phone, purpose, code) {
  const entry = typeof code === 'string' ? state.findSmsCode(phone, purpose, code) : null;
  if (!entry) throw new ApiError(400, 'SMS_CODE_INVALID', '验证码不正确或已过期，请重新获取。');
  return entry;
}

function registerByPhone({ state, body }) {
  requireCapability(state, 'phoneRegistrationEnabled');
  const phone = requirePhone(body.phone);
  const password = requireStrongPassword(body.password);
  const nickname = requireNickname(body.nickname, { optional: true });
  requireLegalConsent(body.legalConsent);
  if (state.userByPhone(phone)) throw new ApiError(409, 'PHONE_ALREADY_REGISTERED', '该手机号已注册，请直接登录。');
  state.markUsed(takeSmsCode(state, phone, 'register', body.code));
  const user = state.createUser({ phone, password, nickname, verified: true, acquisition: acquisitionOf(body) });
  return signIn(state, user);
}

function resetByPhone({ state, body }) {
  requireCapability(state, 'phonePasswordResetEnabled');
  const phone = requirePhone(body.phone);
  const password = requireStrongPassword(body.password);
  const entry = takeSmsCode(state, phone, 'reset_password', body.code);
  const user = state.userByPhone(phone);
  if (!user) throw new ApiError(400, 'SMS_CODE_INVALID', '验证码不正确或已过期，请重新获取。');
  state.markUsed(entry);
  state.setPassword(user, password);
  state.revokeSessions((session) => session.userId === user.id);
  return ok();
}

function verifyEmail({ state, body }) {
  const { emailKey, verificationId, token } = requireStrings(body, ['emailKey', 'verificationId', 'token']);
  const { entry, user } = linkedUser(state, 'verify_email', { emailKey, linkId: verificationId, token },
    'EMAIL_VERIFICATION_INVALID', '验证链接无效或已过期，请重新发送验证邮件。');
  state.markUsed(entry);
  user.emailVerified = true;
  return signIn(state, user);
}

function resendVerification({ state, body }) {
  const email = requireEmail(body.email);
  startResendWait(state, 'verify_email', email, 'EMAIL_VERIFICATION_RESEND_THROTTLED', '验证邮件发送太频繁，请稍后再试。');
  const user = state.userByEmail(email);
  if (user && !user.emailVerified) state.mailLink('verify_email', user);
  return ok();
}

function requestPasswordReset({ state, body }) {
  const email = requireEmail(body.email);
  startResendWait(state, 'reset_password', email, 'PASSWORD_RESET_THROTTLED', '重置邮件发送太频繁，请稍后再试。');
  const user = state.userByEmail(email);
  if (user) state.mailLink('reset_password', user);
  return ok();
}

function confirmPasswordReset({ state, body }) {
  const { emailKey, resetId, token } = requireStrings(body, ['emailKey', 'resetId', 'token']);
  const { entry, user } = linkedUser(state, 'reset_password', { emailKey, linkId: resetId, token },
    'PASSWORD_RESET_INVALID', '重置链接无效或已过期，请重新申请。');
  const password = requireStrongPassword(body.password);
  state.markUsed(entry);
  state.setPassword(user, password);
  // The link proves the address; every session that existed before the reset ends.
  user.emailVerified = true;
  state.revokeSessions((session) => session.userId === user.id);
  return ok();
}

function session({ state, signedIn }) {
  return signedIn ? state.sessionAnswer(signedIn.user) : { user: null };
}

function logout({ state, signedIn }) {
  if (signedIn) state.revokeSessions((candidate) => candidate.token === signedIn.session.token);
  return ok();
}

function changePassword({ state, body, signedIn }) {
  const { currentPassword, newPassword } = requireStrings(body, ['currentPassword', 'newPassword']);
  const { user, session: current } = signedIn;
  if (!state.passwordMatches(user, currentPassword)) throw new ApiError(403, 'INVALID_PASSWORD', '当前密码不正确。');
  if (newPassword === currentPassword) throw new ApiError(400, 'PASSWORD_UNCHANGED', '新密码不能与当前密码相同。');
  state.setPassword(user, requireStrongPassword(newPassword));
  const signedOut = state.revokeSessions((candidate) => candidate.userId === user.id && candidate.token !== current.token);
  return { ok: true, signedOutSessions: signedOut };
}

function identityMatches(user, confirmation) {
  if (user.authMethod === 'phone') {
    const digits = confirmation.replace(/[^0-9]/g, '');
    return isPhoneNumber(digits) && phoneDigest(digits) === user.phoneDigest;
  }
  return user.email !== '' && normalizeEmail(confirmation) === user.email;
}

function deleteAccount({ state, body, signedIn }) {
  const { currentPassword, confirmIdentity } = requireStrings(body, ['currentPassword', 'confirmIdentity']);
  const { user } = signedIn;
  if (!state.passwordMatches(user, currentPassword)) throw new ApiError(403, 'INVALID_PASSWORD', '当前密码不正确。');
  if (!identityMatches(user, confirmIdentity)) throw new ApiError(400, 'IDENTITY_MISMATCH', '确认信息与当前账号不一致。');
  state.deleteUser(user);
  return { ok: true, deleted: true };
}

function updateProfile({ state, body, signedIn }) {
  signedIn.user.nickname = requireNickname(body?.nickname, { optional: false });
  return { user: state.publicUser(signedIn.user) };
}

export const authRoutes = [
  { pattern: '/auth/capabilities', methods: { GET: ({ state }) => ({ ...state.config.capabilities }) } },
  { pattern: '/auth/session', methods: { GET: session } },
  { pattern: '/auth/logout', methods: { POST: logout } },
  { pattern: '/auth/login', methods: { POST: login } },
  { pattern: '/auth/register', methods: { POST: register } },
  { pattern: '/auth/phone/code', methods: { POST: sendPhoneCode } },
  { pattern: '/auth/phone/register', methods: { POST: registerByPhone } },
  { pattern: '/auth/phone/password/reset', methods: { POST: resetByPhone } },
  { pattern: '/auth/verify-email', methods: { POST: verifyEmail } },
  { pattern: '/auth/verify-email/resend', methods: { POST: resendVerification } },
  { pattern: '/auth/password/reset/request', methods: { POST: requestPasswordReset } },
  { pattern: '/auth/password/reset/confirm', methods: { POST: confirmPasswordReset } },
  { pattern: '/auth/password', methods: { POST: changePassword }, signedIn: true },
  { pattern: '/auth/account', methods: { DELETE: deleteAccount }, signedIn: true },
  { pattern: '/auth/profile', methods: { PATCH: updateProfile }, signedIn: true },
];
