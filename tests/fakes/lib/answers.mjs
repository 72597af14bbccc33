// Scripted answers: one description of how to answer a request (a status and body, an HTML page,
// an empty body, a stall, a connection closed before or after the head), shared by the fault
// injection of the cloud service and the failure scenarios of the AI provider.
import { sendJson, sendText, sleep, writeHeadAndClose } from './http.mjs';

export const ANSWER_ACTIONS = [
  'json', 'text', 'html', 'empty', 'stall', 'delay', 'close-before-head', 'close-after-head', 'short-body',
];

const HTML_PAGE = '<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>'
  + '<body><h1>502 Bad Gateway</h1><p>upstream unavailable</p></body></html>\n';

/** Checks a scripted answer from the control API; answers an error text or null. */
export function answerProblem(spec) {
  if (spec === null || typeof spec !== 'object') return 'an answer must be an object';
  if (!ANSWER_ACTIONS.includes(spec.action)) return `action must be one of ${ANSWER_ACTIONS.join(', ')}`;
  if (spec.status !== undefined && !(Number.isInteger(spec.status) && spec.status >= 100 && spec.status <= 999)) {
    return 'status must be an integer from 100 to 999';
  }
  if (spec.action === 'text' && typeof spec.body !== 'string') return 'a text answer needs a string body';
  if (spec.action === 'delay' && !(Number.isInteger(spec.ms) && spec.ms >= 0)) return 'a delay needs ms';
  return null;
}

/** Sockets held open by stalled answers, so that a reset or a stop can let them go. */
export class StallTracker {
  #sockets = new Set();

  hold(socket) {
    this.#sockets.add(socket);
    socket.once('close', () => this.#sockets.delete(socket));
  }

  releaseAll() {
    for (const socket of this.#sockets) socket.destroy();
    this.#sockets.clear();
  }
}

/**
 * Answers the request as the description says. Resolves true when it answered (or deliberately
 * never will), false for a delay after which normal handling goes on.
 */
export async function sendScripted(req, res, spec, stalls) {
  const status = spec.status;
  switch (spec.action) {
    case 'json':
      sendJson(res, status ?? 500, spec.body === undefined ? { error: '服务暂时不可用。', code: 'FAULT_INJECTED' } : spec.body, spec.headers);
      return true;
    case 'text':
      sendText(res, status ?? 200, spec.body, spec.contentType ?? 'text/plain; charset=utf-8', spec.headers);
      return true;
    case 'html':
      sendText(res, status ?? 502, spec.body ?? HTML_PAGE, 'text/html; charset=utf-8', spec.headers);
      return true;
    case 'empty':
      sendText(res, status ?? 200, '', null, spec.headers);
      return true;
    case 'stall':
      stalls.hold(req.socket);
      return true;
    case 'delay':
      await sleep(spec.ms);
      return false;
    case 'close-before-head':
      req.socket.destroy();
      return true;
    case 'close-after-head':
      writeHeadAndClose(req.socket, { status: status ?? 200, declaredLength: spec.declaredLength ?? 64 });
      return true;
    case 'short-body': {
      const body = spec.body ?? '{"choices":[{"message":{"content":"';
      const declaredLength = spec.declaredLength ?? Buffer.byteLength(body) + 100;
      writeHeadAndClose(req.socket, { status: status ?? 200, declaredLength, body });
      return true;
    }
    default:
      throw new Error(`unknown answer action ${spec.action}`);
  }
}
