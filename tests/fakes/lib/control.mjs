// The control API's request handling, shared by both fakes: one handler per "METHOD /path",
// JSON in and out, 400 with { error } for a refused call.
import { readBody, sendJson, splitPath } from './http.mjs';

/** A control call the fake refuses (answered 400 with its message). */
export class ControlError extends Error {}

/**
 * table: { 'GET /control/health': ({ body, query }) => value, … }; `isRefusal` marks more 400 errors.
 * @param {string} name
 * @param {Record<string, (request: { body: any, query: URLSearchParams }) => unknown>} table
 * @param {(error: unknown) => boolean} [isRefusal]
 */
export function controlHandler(name, table, isRefusal = () => false) {
  return async (req, res) => {
    const { path, query } = splitPath(req.url);
    const handler = table[`${req.method} ${path}`];
    if (!handler) return sendJson(res, 404, { error: `no control route ${req.method} ${path}` });
    try {
      const text = (await readBody(req)).toString('utf8');
      const body = text === '' ? {} : JSON.parse(text);
      sendJson(res, 200, await handler({ body, query: new URLSearchParams(query) }));
    } catch (error) {
      const refused = error instanceof ControlError || error instanceof SyntaxError || isRefusal(error);
      if (!refused) process.stderr.write(`${name} control: ${error.stack}\n`);
      sendJson(res, refused ? 400 : 500, { error: error.message });
    }
  };
}

/** The control calls every fake offers: health, the request log. */
export function commonControlRoutes(log) {
  return {
    'GET /control/health': () => ({ ok: true }),
    'GET /control/log': ({ query }) => ({ requests: log.list(Number(query.get('since') ?? 0)) }),
    'DELETE /control/log': () => {
      log.clear();
      return { ok: true };
    },
  };
}
