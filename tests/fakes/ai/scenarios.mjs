// The AI provider's scripted answers: one per row of the chat command's failure table, plus the
// successful forms. Each maps the canned reply text (for scenarios that carry one) to an answer
// description of lib/answers.mjs.

let completionNumber = 0;

/** A chat-completion body as OpenAI-style providers send it, extra members included. */
export function completion(content, model = 'fake-model') {
  completionNumber += 1;
  return {
    id: `chatcmpl-fake-${completionNumber}`,
    object: 'chat.completion',
    created: Math.floor(Date.now() / 1000),
    model,
    choices: [{ index: 0, message: { role: 'assistant', content }, finish_reason: 'stop' }],
    usage: { prompt_tokens: 12, completion_tokens: 8, total_tokens: 20 },
  };
}

const json = (status, body) => ({ action: 'json', status, body });
const text = (status, body) => ({ action: 'text', status, body, contentType: 'application/json' });

export const SCENARIOS = {
  ok: { about: 'the canned reply as the one choice, with usage and ids', answer: (reply, model) => json(200, completion(reply, model)) },
  'two-choices': {
    about: 'two choices; the first has spaces around the canned reply',
    answer: (reply) => json(200, { choices: [{ message: { role: 'assistant', content: `  ${reply}\n` } }, { message: { role: 'assistant', content: '第二个回答' } }] }),
  },
  'error-with-choices': {
    about: 'a 200 with choices and an error object (the error is ignored)',
    answer: (reply) => json(200, { ...completion(reply), error: { message: '被忽略的错误' } }),
  },
  'trailing-whitespace': { about: 'the ok body followed by spaces and line breaks', answer: (reply) => text(200, `${JSON.stringify(completion(reply))} \n\t\r\n`) },
  'empty-choices': { about: '200 with "choices": []', answer: () => json(200, { choices: [] }) },
  'null-choices': { about: '200 with "choices": null', answer: () => json(200, { choices: null }) },
  'no-choices': { about: '200 without choices or error', answer: () => json(200, { id: 'chatcmpl-empty', object: 'chat.completion' }) },
  'blank-content': { about: '200 whose content is only white space', answer: () => json(200, completion('  \n\t ')) },
  'null-content': { about: '200 whose content is null', answer: () => json(200, { choices: [{ index: 0, message: { role: 'assistant', content: null } }] }) },
  'later-null-content': {
    about: '200 whose second choice has content null',
    answer: (reply) => json(200, { choices: [{ message: { content: reply } }, { message: { content: null } }] }),
  },
  'missing-message': { about: '200 whose choice has no message', answer: () => json(200, { choices: [{ index: 0, finish_reason: 'stop' }] }) },
  'error-string': { about: '400 whose error is a plain string', answer: () => json(400, { error: 'invalid request' }) },
  'error-401': {
    about: '401 with an error message',
    answer: () => json(401, { error: { message: 'Incorrect API key provided: sk-te****key.', type: 'invalid_request_error', code: 'invalid_api_key' } }),
  },
  'error-empty-message': { about: '500 whose error message is the empty text', answer: () => json(500, { error: { message: '' } }) },
  'not-found': { about: '404 with a JSON body without error', answer: () => json(404, { detail: 'Not Found' }) },
  'status-599': { about: 'status 599 (no registered reason phrase), JSON without error', answer: () => json(599, { detail: 'network read timeout' }) },
  'html-502': { about: '502 with an HTML page', answer: () => ({ action: 'html', status: 502 }) },
  'duplicate-keys': {
    about: '200 whose message holds "content" twice',
    answer: () => text(200, '{"choices":[{"message":{"role":"assistant","content":"第一","content":"第二"}}]}'),
  },
  'duplicate-choices': {
    about: '200 whose top level holds "choices" twice',
    answer: (reply) => text(200, `{"choices":[{"message":{"content":${JSON.stringify(reply)}}}],"choices":[]}`),
  },
  'trailing-junk': { about: 'the ok body followed by other text', answer: (reply) => text(200, `${JSON.stringify(completion(reply))}\n<!-- cached -->`) },
  'short-body': { about: 'a head promising more bytes than are sent, then the connection closes', answer: () => ({ action: 'short-body', status: 200 }) },
  'close-before-headers': { about: 'the connection closes before any head', answer: () => ({ action: 'close-before-head' }) },
  'close-after-headers': { about: 'a 200 head, then the connection closes', answer: () => ({ action: 'close-after-head', status: 200 }) },
  slow: { about: 'the ok answer after a delay (?ms=N, else the configured slowMs)', answer: (reply, model) => json(200, completion(reply, model)), slow: true },
  stall: { about: 'never answers', answer: () => ({ action: 'stall' }) },
};
