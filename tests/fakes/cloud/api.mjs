// The cloud service's request pipeline: log the request, apply an injected fault, find the route,
// read the JSON body and the bearer session, run the handler and answer JSON.
import { sendScripted } from '../lib/answers.mjs';
import { guarded, readBody, sendJson, splitPath } from '../lib/http.mjs';
import { authRoutes } from './authRoutes.mjs';
import { otherRoutes } from './otherRoutes.mjs';
import { ApiError, compileRoutes, findRoute } from './router.mjs';
import { syncRoutes } from './syncRoutes.mjs';

const ROUTES = compileRoutes([...authRoutes, ...syncRoutes, ...otherRoutes]);

const API_PREFIX = '/api';

function bearerToken(req) {
  const match = /^Bearer (.+)$/.exec(req.headers.authorization ?? '');
  return match ? match[1] : null;
}

function parseJsonBody(req, bytes) {
  if (bytes.length === 0) return {};
  if (!/^application\/json\b/i.test(req.headers['content-type'] ?? '')) {
    throw new ApiError(415, 'UNSUPPORTED_MEDIA_TYPE', '请求内容必须是 JSON。');
  }
  let value;
  try {
    value = JSON.parse(bytes.toString('utf8'));
  } catch {
    throw new ApiError(400, 'INVALID_JSON', '请求内容不是合法的 JSON。');
  }
  return value !== null && typeof value === 'object' && !Array.isArray(value) ? value : {};
}

/** Runs the route for one request; answers { status, body, headers }. */
function answerRoute(state, req, bytes, path, logEntry) {
  try {
    if (!path.startsWith(`${API_PREFIX}/`)) throw new ApiError(404, 'NOT_FOUND', '接口不存在。');
    const found = findRoute(ROUTES, req.method, path.slice(API_PREFIX.length));
    if (!found) throw new ApiError(404, 'NOT_FOUND', '接口不存在。');
    if (found.allowed) {
      const error = new ApiError(405, 'METHOD_NOT_ALLOWED', '接口不支持这种请求方式。');
      return { status: 405, body: error.body, headers: { Allow: found.allowed.join(', ') } };
    }
    const body = parseJsonBody(req, bytes);
    const signedIn = state.sessionOf(bearerToken(req));
    if (found.route.signedIn && !signedIn) throw new ApiError(401, 'UNAUTHENTICATED', '登录已过期，请重新登录。');
    const query = new URLSearchParams(splitPath(req.url).query);
    const value = found.handler({ state, body, params: found.params, query, signedIn, logEntry });
    return { status: 200, body: value };
  } catch (error) {
    if (error instanceof ApiError) return { status: error.status, body: error.body };
    process.stderr.write(`cloud fake: ${error.stack}\n`);
    return { status: 500, body: { error: '服务内部错误。', code: 'INTERNAL_ERROR' } };
  }
}

/** The request handler of the service's HTTPS port. */
export function apiHandler({ state, log, faults, stalls }) {
  return guarded('cloud fake', async (req, res) => {
    const bytes = await readBody(req);
    const entry = log.record(req, bytes);
    res.on('finish', () => { entry.status = res.statusCode; });
    const { path } = splitPath(req.url);

    const before = faults.take(req.method, path, 'before');
    if (before) {
      entry.answeredBy = `fault:${before.id}:${before.action}`;
      if (await sendScripted(req, res, before, stalls)) return;
    }
    const answer = answerRoute(state, req, bytes, path, entry);
    const after = faults.take(req.method, path, 'after');
    if (after) {
      entry.answeredBy = `fault:${after.id}:${after.action}`;
      await sendScripted(req, res, after, stalls);
      return;
    }
    sendJson(res, answer.status, answer.body, { 'Cache-Control': 'no-store', ...answer.headers });
  });
}
