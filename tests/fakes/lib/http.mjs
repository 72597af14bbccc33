// Small HTTP helpers shared by the loopback fakes: reading a request, answering JSON,
// and writing deliberately broken answers straight to the socket.

/** Reads the whole request body as bytes. */
export function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

/** Answers one JSON value with an exact Content-Length. */
export function sendJson(res, status, value, headers = {}) {
  sendText(res, status, JSON.stringify(value), 'application/json; charset=utf-8', headers);
}

/** Answers a text body as it stands (used for broken JSON, HTML pages and trailing junk). */
export function sendText(res, status, text, contentType, headers = {}) {
  const bytes = Buffer.from(text ?? '', 'utf8');
  const head = { ...headers, 'Content-Length': String(bytes.length) };
  if (contentType && bytes.length > 0) head['Content-Type'] = contentType;
  res.writeHead(status, head);
  res.end(bytes);
}

function reasonPhrase(status) {
  return { 200: 'OK', 201: 'Created', 204: 'No Content', 401: 'Unauthorized', 404: 'Not Found', 502: 'Bad Gateway' }[status] ?? 'Status';
}

/**
 * Writes a response head (and optionally the start of a body) to the raw socket and closes it,
 * so that the client sees a head followed by an early end of the connection.
 */
export function writeHeadAndClose(socket, { status = 200, declaredLength = 64, body = '', contentType = 'application/json' } = {}) {
  const head = [
    `HTTP/1.1 ${status} ${reasonPhrase(status)}`,
    `Content-Type: ${contentType}`,
    `Content-Length: ${declaredLength}`,
    'Connection: close',
    '',
    '',
  ].join('\r\n');
  socket.end(Buffer.concat([Buffer.from(head, 'latin1'), Buffer.from(body, 'utf8')]));
}

/** The request's headers as [name, value] pairs, in the order and spelling they arrived. */
export function headerPairs(req) {
  const pairs = [];
  for (let i = 0; i < req.rawHeaders.length; i += 2) pairs.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
  return pairs;
}

export function splitPath(url) {
  const question = url.indexOf('?');
  return question < 0 ? { path: url, query: '' } : { path: url.slice(0, question), query: url.slice(question + 1) };
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Wraps an async request handler so that a failure (a client that went away mid-body, a bug)
 * drops that one connection and is written to stderr, instead of ending the whole fake.
 */
export function guarded(name, handler) {
  return (req, res) => {
    handler(req, res).catch((error) => {
      // A client that hangs up mid-request is ordinary for a fault-injection service.
      const clientLeft = error?.code === 'ECONNRESET' || error?.message === 'aborted';
      if (!clientLeft) process.stderr.write(`${name}: ${error.stack ?? error}\n`);
      req.socket.destroy();
    });
  };
}
