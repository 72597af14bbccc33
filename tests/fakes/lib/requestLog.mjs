// The record of every request a fake received: method, path, headers as sent, raw body and
// the status it was answered with.
import { headerPairs } from './http.mjs';

const LOG_LIMIT = 10000;

export class RequestLog {
  #entries = [];
  #nextSeq = 1;

  /** Records a request as it arrived; the caller fills in `status` and `answeredBy` later. */
  record(req, body) {
    const entry = {
      seq: this.#nextSeq++,
      at: new Date().toISOString(),
      method: req.method,
      path: req.url,
      rawHeaders: headerPairs(req),
      headers: { ...req.headers },
      body: body.toString('utf8'),
      bodyBase64: body.toString('base64'),
      status: null,
      answeredBy: null,
    };
    this.#entries.push(entry);
    if (this.#entries.length > LOG_LIMIT) this.#entries.shift();
    return entry;
  }

  /** Entries after `since` (a sequence number), oldest first. */
  list(since = 0) {
    return this.#entries.filter((entry) => entry.seq > since);
  }

  clear() {
    this.#entries = [];
  }
}
