// Starts the loopback fakes as child processes and drives them, for Node tests (the fakes' own
// self-tests and the end-to-end tests):
//
//   const cloud = await startCloud();
//   await cloud.createUser({ email: 'writer@example.cn', password: 'secret123' });
//   const answer = await cloud.request('POST', '/api/auth/login', { body: { identifier, password } });
//   await cloud.injectFault({ path: '/api/sync/bootstrap', action: 'html' });
//   await cloud.stop();
//
//   const ai = await startAi();
//   ai.url                                  // http://127.0.0.1:PORT/v1/chat/completions
//   ai.scenarioUrl('null-content')          // a URL that always answers that failure row
//
// See tests/fakes/README.md for every control call.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const START_TIMEOUT_MS = 20000;

/** Spawns a fake and resolves with its child process and the JSON line it announced. */
function spawnFake(script, args) {
  const child = spawn(process.execPath, [path.join(here, script), '--exit-with-stdin', ...args], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let buffered = '';
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`${script} did not announce its ports within ${START_TIMEOUT_MS} ms`));
    }, START_TIMEOUT_MS);
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${script} exited with ${code} before announcing its ports`));
    });
    child.stdout.on('data', function onData(chunk) {
      buffered += chunk.toString('utf8');
      const newline = buffered.indexOf('\n');
      if (newline < 0) return;
      clearTimeout(timer);
      child.stdout.off('data', onData);
      child.removeAllListeners('exit');
      child.stdout.resume();
      resolve({ child, info: JSON.parse(buffered.slice(0, newline)) });
    });
  });
}

function stopChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', () => resolve());
    child.kill('SIGTERM');
  });
}

/**
 * One HTTP(S) exchange with a fresh connection; answers { status, headers, text, json }.
 * @param {string} url
 * @param {{ method?: string, body?: unknown, headers?: Record<string, string>, ca?: Buffer }} [options]
 */
function exchange(url, { method = 'GET', body, headers = {}, ca } = {}) {
  const target = new URL(url);
  const transport = target.protocol === 'https:' ? https : http;
  const payload = body === undefined ? null : Buffer.from(typeof body === 'string' ? body : JSON.stringify(body), 'utf8');
  const requestHeaders = { ...headers };
  if (payload) {
    requestHeaders['Content-Length'] = String(payload.length);
    if (!Object.keys(requestHeaders).some((name) => name.toLowerCase() === 'content-type')) {
      requestHeaders['Content-Type'] = 'application/json';
    }
  }
  return new Promise((resolve, reject) => {
    const request = transport.request(target, { method, headers: requestHeaders, ca, agent: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('error', reject);
      response.on('end', () => {
        const text = Buffer.concat(chunks).toString('utf8');
        let json;
        try {
          json = text === '' ? undefined : JSON.parse(text);
        } catch {
          json = undefined;
        }
        resolve({ status: response.statusCode, headers: response.headers, text, json });
      });
    });
    request.on('error', reject);
    request.end(payload ?? undefined);
  });
}

class Fake {
  constructor(child, info) {
    this.child = child;
    this.info = info;
    this.port = info.port;
    this.controlPort = info.controlPort;
    this.pid = info.pid;
  }

  /** One call of the control API; rejects when it answers an error. */
  async control(method, controlPath, body) {
    const answer = await exchange(`http://${this.info.host}:${this.controlPort}${controlPath}`, { method, body });
    if (answer.status !== 200) throw new Error(`control ${method} ${controlPath}: ${answer.status} ${answer.text}`);
    return answer.json;
  }

  reset() {
    return this.control('POST', '/control/reset');
  }

  async requests({ since = 0 } = {}) {
    return (await this.control('GET', `/control/log?since=${since}`)).requests;
  }

  clearRequests() {
    return this.control('DELETE', '/control/log');
  }

  stop() {
    return stopChild(this.child);
  }
}

export class CloudFake extends Fake {
  constructor(child, info) {
    super(child, info);
    this.origin = info.origin;
    this.caFile = info.caFile;
    this.ca = readFileSync(info.caFile);
  }

  /**
   * A request to the service over TLS (verified against the run's CA), with an optional bearer token.
   * @param {string} method
   * @param {string} servicePath
   * @param {{ body?: unknown, token?: string, headers?: Record<string, string> }} [options]
   */
  request(method, servicePath, { body, token, headers = {} } = {}) {
    /** @type {Record<string, string>} */
    const allHeaders = { Accept: 'application/json', ...headers };
    if (token) allHeaders.Authorization = `Bearer ${token}`;
    return exchange(`${this.origin}${servicePath}`, { method, body, headers: allHeaders, ca: this.ca });
  }

  /** @param {{ to?: string, kind?: string }} [filter] */
  async outbox({ to, kind } = {}) {
    const query = new URLSearchParams();
    if (to) query.set('to', to);
    if (kind) query.set('kind', kind);
    return (await this.control('GET', `/control/outbox?${query}`)).outbox;
  }

  /** The newest mail or SMS of a kind ('verify_email', 'reset_password', 'sms') to an address. */
  async latestMessage(to, kind) {
    const entries = await this.outbox({ to, kind });
    if (entries.length === 0) throw new Error(`no ${kind} message to ${to}`);
    return entries[entries.length - 1];
  }

  async injectFault(spec) {
    return (await this.control('POST', '/control/faults', spec)).fault;
  }

  clearFaults() {
    return this.control('DELETE', '/control/faults');
  }

  refuseConnections(refuse = true) {
    return this.control('POST', '/control/refuse', { refuse });
  }

  async sessions() {
    return (await this.control('GET', '/control/sessions')).sessions;
  }

  /** { token } | { user } (id, e-mail or phone) | { all: true }. */
  revokeSessions(which) {
    return this.control('POST', '/control/sessions/revoke', which);
  }

  /** { email | phone, password, nickname?, verified? = true, session? }: answers { user, token? }. */
  createUser(spec) {
    return this.control('POST', '/control/users', spec);
  }

  async users() {
    return (await this.control('GET', '/control/users')).users;
  }

  library(user) {
    return this.control('GET', `/control/library?user=${encodeURIComponent(user)}`);
  }

  putRecord(user, kind, record) {
    return this.control('PUT', '/control/records', { user, kind, record });
  }

  deleteRecord(user, kind, id) {
    return this.control('DELETE', '/control/records', { user, kind, id });
  }

  setStructureRevision(user, novelId, revision) {
    return this.control('PUT', '/control/structure-revision', { user, novelId, revision });
  }

  applySettings(user, settings) {
    return this.control('PUT', '/control/settings', { user, settings });
  }

  async events(user) {
    return (await this.control('GET', `/control/events?user=${encodeURIComponent(user)}`)).events;
  }

  /** { capabilities?, features?, requireEmailVerification?, messages? }, merged. */
  setConfig(config) {
    return this.control('PUT', '/control/config', config);
  }

  advanceClock(ms) {
    return this.control('POST', '/control/clock', { advanceMs: ms });
  }
}

export class AiFake extends Fake {
  constructor(child, info) {
    super(child, info);
    this.url = info.url;
  }

  /** A chat-completion URL whose every answer is the named failure scenario. */
  scenarioUrl(name, query = '') {
    return `http://${this.info.host}:${this.port}/scenario/${name}/v1/chat/completions${query ? `?${query}` : ''}`;
  }

  /**
   * Posts a chat completion the way the host does; answers { status, headers, text, json }.
   * @param {string} prompt
   * @param {{ url?: string, model?: string, headers?: Record<string, string> }} [options]
   */
  complete(prompt, { url = this.url, model = 'fake-model', headers = {} } = {}) {
    const body = { model, messages: [{ role: 'system', content: 'system' }, { role: 'user', content: prompt }], temperature: 0.8, stream: false };
    return exchange(url, { method: 'POST', body, headers });
  }

  /** Queues scenarios that answer the next requests, one each, before any path scenario. */
  script(scenarios) {
    return this.control('POST', '/control/script', { scenarios });
  }

  /** { apiKey?: text | null, slowMs? }. */
  setConfig(config) {
    return this.control('PUT', '/control/config', config);
  }

  async scenarios() {
    return (await this.control('GET', '/control/scenarios')).scenarios;
  }
}

/** Starts the cloud service; `args` are extra server options such as '--port=8443'. */
export async function startCloud({ args = [] } = {}) {
  const { child, info } = await spawnFake('cloud/server.mjs', args);
  return new CloudFake(child, info);
}

/** Starts the AI provider. */
export async function startAi({ args = [] } = {}) {
  const { child, info } = await spawnFake('ai/server.mjs', args);
  return new AiFake(child, info);
}
