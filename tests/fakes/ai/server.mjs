#!/usr/bin/env node
// The loopback AI provider: an OpenAI-style chat-completion endpoint over plain HTTP. Any POST
// path answers the canned reply for its prompt; a path beginning /scenario/<name>/ answers that
// failure scenario; /control/… is its control API. Prints one JSON line with its port.
import http from 'node:http';
import { StallTracker, sendScripted } from '../lib/answers.mjs';
import { cannedReply } from '../lib/cannedAi.mjs';
import { ControlError, commonControlRoutes, controlHandler } from '../lib/control.mjs';
import { guarded, readBody, sleep, splitPath } from '../lib/http.mjs';
import { RequestLog } from '../lib/requestLog.mjs';
import { LoopbackListener, announce, followStarter, parseOptions } from '../lib/service.mjs';
import { SCENARIOS } from './scenarios.mjs';

const options = parseOptions(process.argv.slice(2));
const log = new RequestLog();
const stalls = new StallTracker();
const defaultConfig = () => ({ apiKey: null, slowMs: 1000 });
let config = defaultConfig();
let scripted = [];

const providerError = (status, message) => ({ action: 'json', status, body: { error: { message, type: 'invalid_request_error' } } });

/** The user prompt and model of a chat-completion body, or null when it is not one. */
function readChatRequest(bytes) {
  try {
    const body = JSON.parse(bytes.toString('utf8'));
    const user = Array.isArray(body.messages) ? body.messages.filter((message) => message?.role === 'user').pop() : undefined;
    return typeof user?.content === 'string' ? { prompt: user.content, model: body.model } : null;
  } catch {
    return null;
  }
}

function scenarioOf(path) {
  const match = /^\/scenario\/([^/]+)(\/|$)/.exec(path);
  return match ? match[1] : null;
}

async function answerCompletion(req, res, bytes, entry) {
  const { path, query } = splitPath(req.url);
  const name = scripted.shift() ?? scenarioOf(path) ?? 'ok';
  const scenario = SCENARIOS[name];
  if (!scenario) return providerError(404, `unknown scenario ${name}`);
  if (req.method !== 'POST') return providerError(405, 'only POST is served');
  if (config.apiKey !== null && req.headers.authorization !== `Bearer ${config.apiKey}`) {
    return providerError(401, 'Incorrect API key provided.');
  }
  const chat = readChatRequest(bytes);
  if (!chat) return providerError(400, 'the body must be a chat completion with a user message');
  const reply = cannedReply(chat.prompt);
  entry.answeredBy = `scenario:${name} canned:${reply.kind}${reply.variant ? `:${reply.variant}` : ''}`;
  if (scenario.slow) await sleep(Number(new URLSearchParams(query).get('ms') ?? config.slowMs));
  return scenario.answer(reply.text, chat.model);
}

const controlRoutes = {
  ...commonControlRoutes(log),
  'POST /control/reset': () => {
    log.clear();
    stalls.releaseAll();
    config = defaultConfig();
    scripted = [];
    return { ok: true };
  },
  'POST /control/script': ({ body }) => {
    const names = body.scenarios;
    if (!Array.isArray(names) || !names.every((name) => Object.hasOwn(SCENARIOS, name))) {
      throw new ControlError(`scenarios must be a list of ${Object.keys(SCENARIOS).join(', ')}`);
    }
    scripted.push(...names);
    return { queued: scripted.length };
  },
  'GET /control/scenarios': () => ({ scenarios: Object.entries(SCENARIOS).map(([name, { about }]) => ({ name, about })) }),
  'GET /control/config': () => config,
  'PUT /control/config': ({ body }) => {
    if (body.apiKey !== undefined) config.apiKey = body.apiKey;
    if (Number.isInteger(body.slowMs)) config.slowMs = body.slowMs;
    return config;
  },
};
const control = controlHandler('ai fake', controlRoutes);

const listener = new LoopbackListener(http.createServer(guarded('ai fake', async (req, res) => {
  if (splitPath(req.url).path.startsWith('/control/')) return control(req, res);
  const bytes = await readBody(req);
  const entry = log.record(req, bytes);
  res.on('finish', () => { entry.status = res.statusCode; });
  const answer = await answerCompletion(req, res, bytes, entry);
  await sendScripted(req, res, answer, stalls);
})), options.host);

let stopping = false;
async function stop() {
  if (stopping) return;
  stopping = true;
  stalls.releaseAll();
  await listener.close();
  process.exit(0);
}

const port = await listener.listen(options.port);
followStarter(options, stop);
announce({
  service: 'ai',
  host: options.host,
  port,
  controlPort: port,
  url: `http://${options.host}:${port}/v1/chat/completions`,
});
