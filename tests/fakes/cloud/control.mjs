// The control API of the cloud service (plain HTTP on its own loopback port): what tests use to
// read the outbox and the request log, inject faults, refuse connections, revoke sessions, create
// accounts, change stored records behind the client's back, set the configuration and the clock,
// and reset everything.
import { ControlError, commonControlRoutes, controlHandler } from '../lib/control.mjs';
import { RECORD_KINDS } from './library.mjs';
import { ApiError } from './router.mjs';
import { isPhoneNumber, normalizeEmail } from './rules.mjs';

function requireUser(state, reference) {
  const text = String(reference ?? '');
  const user = state.users.get(text)
    ?? (isPhoneNumber(text) ? state.userByPhone(text) : state.userByEmail(normalizeEmail(text)));
  if (!user) throw new ControlError(`no account ${text}`);
  return user;
}

function requireKind(kind) {
  if (!Object.hasOwn(RECORD_KINDS, kind)) throw new ControlError(`kind must be one of ${Object.keys(RECORD_KINDS).join(', ')}`);
  return RECORD_KINDS[kind];
}

function createUser(state, body) {
  const email = body.phone ? '' : normalizeEmail(body.email);
  if (!body.phone && !email) throw new ControlError('an account needs an email or a phone');
  if (body.phone && !isPhoneNumber(body.phone)) throw new ControlError('phone must be 11 digits starting 1[3-9]');
  if (typeof body.password !== 'string') throw new ControlError('an account needs a password');
  if ((email && state.userByEmail(email)) || (body.phone && state.userByPhone(body.phone))) throw new ControlError('the account exists');
  const user = state.createUser({
    email,
    phone: body.phone ?? '',
    password: body.password,
    nickname: body.nickname ?? '',
    verified: body.verified ?? true,
    acquisition: body.acquisition ?? null,
  });
  const answer = { user: state.publicUser(user) };
  if (body.session) answer.token = state.openSession(user);
  return answer;
}

function revokeSessions(state, body) {
  let predicate;
  if (body.all === true) predicate = () => true;
  else if (typeof body.token === 'string') predicate = (session) => session.token === body.token;
  else if (body.user !== undefined) {
    const user = requireUser(state, body.user);
    predicate = (session) => session.userId === user.id;
  } else throw new ControlError('say which sessions: token, user or all');
  return { revoked: state.revokeSessions(predicate) };
}

function putRecord(state, body) {
  const { key } = requireKind(body.kind);
  if (body.record === null || typeof body.record !== 'object' || typeof body.record[key] !== 'string') {
    throw new ControlError(`record needs a string ${key}`);
  }
  state.libraryOf(requireUser(state, body.user).id).put(body.kind, body.record);
  return { ok: true };
}

function deleteRecord(state, body) {
  requireKind(body.kind);
  const library = state.libraryOf(requireUser(state, body.user).id);
  const deleted = body.kind === 'novel' ? library.deleteNovel(body.id) : library.remove(body.kind, body.id);
  return { deleted };
}

function setStructureRevision(state, body) {
  if (!Number.isInteger(body.revision)) throw new ControlError('revision must be an integer');
  state.libraryOf(requireUser(state, body.user).id).structureRevisions.set(body.novelId, body.revision);
  return { ok: true };
}

function applySettings(state, body) {
  state.libraryOf(requireUser(state, body.user).id).applySettings(body.settings ?? {});
  return { ok: true };
}

function setConfig(state, body) {
  const { config } = state;
  if (body.capabilities) Object.assign(config.capabilities, body.capabilities);
  if (body.features) Object.assign(config.features, body.features);
  if (typeof body.requireEmailVerification === 'boolean') config.requireEmailVerification = body.requireEmailVerification;
  if (Array.isArray(body.messages)) config.messages = body.messages;
  return config;
}

function outbox(state, query) {
  const to = query.get('to');
  const kind = query.get('kind');
  return {
    outbox: state.outbox.filter((entry) => (!to || entry.to === to || entry.to === normalizeEmail(to)) && (!kind || entry.kind === kind)),
  };
}

function routes({ state, log, faults, stalls, listener }) {
  return {
    ...commonControlRoutes(log),
    'POST /control/reset': async () => {
      state.reset();
      log.clear();
      faults.clear();
      stalls.releaseAll();
      await listener.refuse(false);
      return { ok: true };
    },
    'GET /control/outbox': ({ query }) => outbox(state, query),
    'GET /control/faults': () => ({ faults: faults.list() }),
    'POST /control/faults': ({ body }) => {
      try {
        return { fault: faults.add(body) };
      } catch (error) {
        throw new ControlError(error.message);
      }
    },
    'DELETE /control/faults': () => {
      faults.clear();
      stalls.releaseAll();
      return { ok: true };
    },
    'POST /control/refuse': async ({ body }) => {
      await listener.refuse(body.refuse !== false);
      return { refusing: listener.refusing };
    },
    'GET /control/sessions': () => ({ sessions: [...state.sessions.values()] }),
    'POST /control/sessions/revoke': ({ body }) => revokeSessions(state, body),
    'GET /control/users': () => ({ users: [...state.users.values()].map((user) => ({ ...state.publicUser(user), emailVerified: user.emailVerified })) }),
    'POST /control/users': ({ body }) => createUser(state, body),
    'GET /control/library': ({ query }) => state.libraryOf(requireUser(state, query.get('user')).id).snapshot(),
    'PUT /control/records': ({ body }) => putRecord(state, body),
    'DELETE /control/records': ({ body }) => deleteRecord(state, body),
    'PUT /control/settings': ({ body }) => applySettings(state, body),
    'PUT /control/structure-revision': ({ body }) => setStructureRevision(state, body),
    'GET /control/events': ({ query }) => ({ events: state.eventsOf(requireUser(state, query.get('user')).id) }),
    'GET /control/config': () => state.config,
    'PUT /control/config': ({ body }) => setConfig(state, body),
    'POST /control/clock': ({ body }) => {
      if (!Number.isFinite(body.advanceMs)) throw new ControlError('advanceMs must be a number');
      state.clockOffsetMs += body.advanceMs;
      return { now: state.nowIso() };
    },
  };
}

/** The request handler of the control port. */
export function cloudControlHandler(services) {
  return controlHandler('cloud fake', routes(services), (error) => error instanceof ApiError);
}
