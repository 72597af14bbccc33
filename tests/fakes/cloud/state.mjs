// Everything the cloud service holds, in memory: accounts, sessions, the outbox of mails and SMS
// codes, each account's library, message reads and product events, plus a clock tests can advance.
import { createHash, randomBytes, randomInt, timingSafeEqual } from 'node:crypto';
import { Library } from './library.mjs';
import { maskPhone } from './rules.mjs';

export const RESEND_SECONDS = 60;
export const SMS_CODE_SECONDS = 300;
const VERIFICATION_LINK_SECONDS = 24 * 3600;
const RESET_LINK_SECONDS = 3600;

export const FEATURE_NAMES = [
  'novelStructureV2', 'proofreadingV1', 'adminPreviewV1', 'richEditorV1', 'characterFieldsV2',
  'bookshelfV1', 'creativeAiBridgeV1', 'creatorLabV1', 'startupOnboardingV1', 'inspirationCardsAdminPreview',
];

function defaultFeatures() {
  return Object.fromEntries(FEATURE_NAMES.map((name, index) => [name, index < 8]));
}

export function defaultMessages() {
  return [
    {
      id: 'message-welcome', title: '欢迎来到塔姆塞', titleEn: 'Welcome to Tamsel',
      body: '感谢你成为塔姆塞的作者。\n有任何问题，都可以在设置里找到我们。',
      bodyEn: 'Thank you for writing with Tamsel.\nYou can reach us from the settings at any time.',
      kind: 'notice', publishedAt: '2026-08-01T08:00:00.000Z',
    },
    {
      id: 'message-update-1.0.5', title: '1.0.5 版本更新', titleEn: '',
      body: '新增章节评分与平台适配。\n修复了若干已知问题。', bodyEn: '',
      kind: 'update', publishedAt: '2026-08-10T02:30:00.000Z',
    },
    {
      id: 'message-maintenance', title: '服务维护通知', titleEn: 'Scheduled maintenance',
      body: '8 月 20 日凌晨 2:00 至 3:00 进行服务维护。', bodyEn: 'Maintenance on 20 August from 2:00 to 3:00.',
      kind: 'maintenance', publishedAt: '2026-08-15T09:00:00.000Z',
    },
  ];
}

function defaultConfig() {
  return {
    capabilities: { phoneLoginEnabled: true, phoneRegistrationEnabled: true, phonePasswordResetEnabled: true },
    features: defaultFeatures(),
    requireEmailVerification: true,
    messages: defaultMessages(),
  };
}

const randomToken = (bytes) => randomBytes(bytes).toString('base64url');

function hashSecret(salt, secret) {
  return createHash('sha256').update(`${salt}\n${secret}`).digest();
}

// Phone numbers are kept only as a keyed hash and their masked form.
const PHONE_KEY = randomToken(16);
export const phoneDigest = (phone) => hashSecret(PHONE_KEY, phone).toString('hex');

export const emailKeyOf = (email) => createHash('sha256').update(email).digest('base64url').slice(0, 16);

function perUser(map, userId, make) {
  if (!map.has(userId)) map.set(userId, make());
  return map.get(userId);
}

export class CloudState {
  constructor() {
    this.reset();
  }

  reset() {
    this.clockOffsetMs = 0;
    this.config = defaultConfig();
    this.users = new Map();
    this.sessions = new Map();
    this.outbox = [];
    this.lastSentAt = new Map();
    this.libraries = new Map();
    this.messageReads = new Map();
    this.events = new Map();
    this.nextNumber = 1;
  }

  now() {
    return Date.now() + this.clockOffsetMs;
  }

  nowIso() {
    return new Date(this.now()).toISOString();
  }

  #serial() {
    return this.nextNumber++;
  }

  // Accounts

  createUser({ email = '', phone = '', password, nickname = '', verified, acquisition = null }) {
    const salt = randomToken(12);
    const user = {
      id: `user-${this.#serial()}-${randomToken(4).toLowerCase().replace(/[^a-z0-9]/g, 'x')}`,
      email,
      emailVerified: verified,
      phoneDigest: phone ? phoneDigest(phone) : '',
      phoneMasked: phone ? maskPhone(phone) : '',
      authMethod: phone ? 'phone' : 'email',
      nickname,
      acquisition,
      salt,
      passwordHash: hashSecret(salt, password),
      createdAt: this.nowIso(),
    };
    this.users.set(user.id, user);
    return user;
  }

  setPassword(user, password) {
    user.salt = randomToken(12);
    user.passwordHash = hashSecret(user.salt, password);
  }

  passwordMatches(user, password) {
    return typeof password === 'string' && timingSafeEqual(hashSecret(user.salt, password), user.passwordHash);
  }

  userByEmail(email) {
    return [...this.users.values()].find((user) => user.authMethod === 'email' && user.email === email) ?? null;
  }

  userByPhone(phone) {
    const digest = phoneDigest(phone);
    return [...this.users.values()].find((user) => user.phoneDigest === digest) ?? null;
  }

  /** The account as the client sees it (`CloudUser`). */
  publicUser(user) {
    return { id: user.id, email: user.email, nickname: user.nickname, authMethod: user.authMethod, phoneMasked: user.phoneMasked };
  }

  /** The `CloudSession` answer for a signed-in account. */
  sessionAnswer(user) {
    const answer = { user: this.publicUser(user), features: { ...this.config.features } };
    if (user.acquisition) answer.acquisition = user.acquisition;
    return answer;
  }

  deleteUser(user) {
    this.users.delete(user.id);
    this.libraries.delete(user.id);
    this.messageReads.delete(user.id);
    this.events.delete(user.id);
    this.revokeSessions((session) => session.userId === user.id);
    for (const entry of this.outbox) if (entry.userId === user.id && !entry.usedAt) entry.supersededAt = this.nowIso();
  }

  // Sessions

  openSession(user) {
    const token = randomToken(32);
    this.sessions.set(token, { token, userId: user.id, createdAt: this.nowIso() });
    return token;
  }

  /** The session and account of a bearer token, or null. */
  sessionOf(token) {
    const session = token ? this.sessions.get(token) : undefined;
    const user = session ? this.users.get(session.userId) : undefined;
    return session && user ? { session, user } : null;
  }

  /** Revokes every session the predicate accepts; answers how many. */
  revokeSessions(predicate) {
    let count = 0;
    for (const [token, session] of this.sessions) {
      if (predicate(session)) {
        this.sessions.delete(token);
        count += 1;
      }
    }
    return count;
  }

  // Outbox: verification and reset mails, SMS codes

  /** Seconds until another message of this kind may go to this address, 0 when it may now. */
  resendWait(kind, to) {
    const last = this.lastSentAt.get(`${kind}:${to}`);
    if (last === undefined) return 0;
    return Math.max(0, Math.ceil((last + RESEND_SECONDS * 1000 - this.now()) / 1000));
  }

  /** Starts the resend wait, whether or not anything was delivered (so the answer reveals nothing). */
  noteSent(kind, to) {
    this.lastSentAt.set(`${kind}:${to}`, this.now());
  }

  /** Puts a message in the outbox; older usable ones of its kind, address and purpose stop working. */
  #post(fields, seconds) {
    for (const entry of this.outbox) {
      if (entry.kind === fields.kind && entry.to === fields.to && entry.purpose === fields.purpose && this.#usable(entry)) {
        entry.supersededAt = this.nowIso();
      }
    }
    const entry = {
      id: `${fields.kind === 'sms' ? 'sms' : 'mail'}-${this.#serial()}`,
      ...fields,
      createdAt: this.nowIso(),
      expiresAt: new Date(this.now() + seconds * 1000).toISOString(),
      usedAt: null,
      supersededAt: null,
    };
    this.outbox.push(entry);
    return entry;
  }

  /** Mails a verification or reset link. */
  mailLink(kind, user) {
    const emailKey = emailKeyOf(user.email);
    const linkId = `${kind === 'verify_email' ? 'ver' : 'rst'}${this.#serial()}${randomToken(6).replace(/[^A-Za-z0-9]/g, '')}`;
    const token = randomToken(24);
    const value = `${emailKey}.${linkId}.${token}`;
    return this.#post({
      kind, to: user.email, userId: user.id, emailKey, linkId, token, value, fragment: `#${kind}=${encodeURIComponent(value)}`,
    }, kind === 'verify_email' ? VERIFICATION_LINK_SECONDS : RESET_LINK_SECONDS);
  }

  /** The usable link with these parts, or null. */
  findLink(kind, { emailKey, linkId, token }) {
    return this.outbox.find((entry) => entry.kind === kind && entry.emailKey === emailKey && entry.linkId === linkId
      && entry.token === token && this.#usable(entry)) ?? null;
  }

  sendSmsCode(phone, purpose, userId) {
    const code = String(randomInt(0, 1000000)).padStart(6, '0');
    return this.#post({ kind: 'sms', to: phone, purpose, userId, code }, SMS_CODE_SECONDS);
  }

  findSmsCode(phone, purpose, code) {
    return this.outbox.find((entry) => entry.kind === 'sms' && entry.to === phone && entry.purpose === purpose
      && entry.code === code && this.#usable(entry)) ?? null;
  }

  markUsed(entry) {
    entry.usedAt = this.nowIso();
  }

  #usable(entry) {
    return !entry.usedAt && !entry.supersededAt && Date.parse(entry.expiresAt) > this.now();
  }

  // Libraries, messages, events

  libraryOf(userId) {
    return perUser(this.libraries, userId, () => new Library());
  }

  readsOf(userId) {
    return perUser(this.messageReads, userId, () => new Map());
  }

  eventsOf(userId) {
    return perUser(this.events, userId, () => []);
  }
}
