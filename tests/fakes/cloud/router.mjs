// Route table of the cloud service: patterns like /sync/novels/:novelId, one handler per method.

/** An answer outside 2xx: the body carries `error` (the message shown) and `code`. */
export class ApiError extends Error {
  constructor(status, code, message, extra = {}) {
    super(message);
    this.status = status;
    this.code = code;
    this.extra = extra;
  }

  get body() {
    return { error: this.message, code: this.code, ...this.extra };
  }
}

/**
 * routes: [{ pattern, methods: { GET: handler, … }, signedIn? }]. `signedIn` routes answer 401
 * without a valid session before their handler runs.
 */
export function compileRoutes(routes) {
  return routes.map((route) => ({ ...route, segments: route.pattern.split('/').slice(1) }));
}

/**
 * Finds the route of a service path (without "/api" and the query). Answers { route, params },
 * or { allowed } when the path exists under other methods, or null.
 */
export function findRoute(routes, method, path) {
  const segments = path.split('/').slice(1);
  for (const route of routes) {
    const params = matchSegments(route.segments, segments);
    if (!params) continue;
    if (route.methods[method]) return { route, params, handler: route.methods[method] };
    return { allowed: Object.keys(route.methods) };
  }
  return null;
}

function matchSegments(pattern, segments) {
  if (pattern.length !== segments.length) return null;
  const params = {};
  for (let i = 0; i < pattern.length; i += 1) {
    if (pattern[i].startsWith(':')) {
      if (segments[i] === '') return null;
      try {
        params[pattern[i].slice(1)] = decodeURIComponent(segments[i]);
      } catch {
        throw new ApiError(400, 'INVALID_PATH', '路径中的编号无法识别。');
      }
    } else if (pattern[i] !== segments[i]) {
      return null;
    }
  }
  return params;
}
