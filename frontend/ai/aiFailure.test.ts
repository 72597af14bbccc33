import { afterEach, describe, expect, it } from 'vitest';
import { BetaApiError, NativeApiError } from '../cloud';
import { setCurrentLanguage, type InterfaceLanguage } from '../i18n/language';
import { explainAiFailure } from './aiFailure';

afterEach(() => setCurrentLanguage('zh-CN'));

const parse = '无法解析 AI 服务回复：[json.exception.parse_error.101] parse error at line 1, column 1';

describe('an AI failure as the writer reads it', () => {
  it.each<[string, InterfaceLanguage, unknown, string, string]>([
    ['a provider error with its message', 'zh-CN', { code: 'AI_HTTP_STATUS', message: 'Internal server error', status: 500 }, 'AI 服务出了故障（HTTP 500），请稍后再试。', 'Internal server error'],
    ['the same in English', 'en', { code: 'AI_HTTP_STATUS', message: 'Internal server error', status: 500 }, 'The AI service failed (HTTP 500). Try again later.', 'Internal server error'],
    ['a refused key', 'zh-CN', { code: 'AI_HTTP_STATUS', message: 'Incorrect API key provided: sk-te****key.', status: 401 }, 'AI 服务拒绝了这次请求（HTTP 401），多半是 API Key 不对或已失效。', 'Incorrect API key provided: sk-te****key.'],
    ['a status without the provider’s words', 'zh-CN', { code: 'AI_HTTP_STATUS', message: 'AI 请求失败（404 Not Found）', status: 404 }, 'AI 服务找不到这个地址或模型（HTTP 404），请检查 API 地址和模型名称。', 'AI 请求失败（404 Not Found）'],
    ['too many requests', 'en', { code: 'AI_HTTP_STATUS', message: 'Rate limit reached', status: 429 }, 'The AI service is turning requests away (HTTP 429): too many requests, or the quota is used up. Try again later.', 'Rate limit reached'],
    ['another refusal', 'zh-CN', { code: 'AI_HTTP_STATUS', message: 'bad request', status: 400 }, 'AI 服务拒绝了这次请求（HTTP 400）。', 'bad request'],
    ['a page that is not JSON', 'zh-CN', { code: 'AI_INVALID_REPLY', message: parse, status: 502 }, 'AI 服务的回复不是约定的 JSON 格式（HTTP 502），请确认地址指向兼容 OpenAI 的接口。', parse],
    ['an answer that broke off', 'en', { code: 'AI_INVALID_REPLY', message: '无法解析 AI 服务回复：Transferred a partial file' }, 'The AI service’s answer broke off before it was complete. Please try again.', '无法解析 AI 服务回复：Transferred a partial file'],
    ['a time-out', 'zh-CN', { code: 'AI_TIMEOUT', message: '无法连接 AI 服务（ollama）：Operation timed out' }, 'AI 服务没有在限定时间内回复（超时），这次请求没有自动重发。', '无法连接 AI 服务（ollama）：Operation timed out'],
    ['no connection', 'en', { code: 'AI_CONNECTION_FAILED', message: '无法连接 AI 服务（ollama）：Couldn’t connect to server' }, 'Could not connect to the AI service. Check the network and that the service is running.', '无法连接 AI 服务（ollama）：Couldn’t connect to server'],
    ['no text', 'zh-CN', { code: 'AI_EMPTY_REPLY', message: 'AI 服务暂时没有返回内容', status: 200 }, 'AI 服务没有返回任何文字，请再试一次。', 'AI 服务暂时没有返回内容'],
    ['the cloud route’s failure', 'zh-CN', new BetaApiError(503, { error: '服务繁忙', code: 'BUSY' }), '云端 AI 服务出了故障（HTTP 503），请稍后再试。', '服务繁忙'],
    ['the cloud route’s refusal, its message in view', 'zh-CN', new BetaApiError(429, { error: '今日 AI 次数已用完，请明天再来。', code: 'AI_QUOTA_EXCEEDED' }), '云端 AI 服务拒绝了这次请求（HTTP 429）：今日 AI 次数已用完，请明天再来。', ''],
    ['the cloud route’s time-out', 'en', new NativeApiError('AI 响应超时，请稍后再试。', 'CLOUD_AI_TIMEOUT'), 'The AI service did not answer in time (time-out). The request was not sent again.', 'AI 响应超时，请稍后再试。'],
    ['the cloud route’s connection', 'zh-CN', new NativeApiError('云端连接失败，请稍后再试。', 'CLOUD_CONNECTION_FAILED'), '连接不上云端 AI 服务，请检查网络后再试。', '云端连接失败，请稍后再试。'],
  ])('%s', (_name, language, failure, sentence, detail) => {
    setCurrentLanguage(language);
    const explained = explainAiFailure(failure);
    expect(explained?.message).toBe(sentence);
    expect(explained?.detail).toBe(detail);
  });

  it.each<[string, unknown]>([
    ['a check of the settings, already a sentence', '当前模型服务需要 API Key，请点击右上角“设置”。'],
    ['an unknown code', { code: 'SOMETHING_ELSE', message: 'x' }],
    ['a bridge refusal of the cloud route', new NativeApiError('宿主的回复无效：cloud_api_request')],
    ['an error of the page', new Error('AI 没有返回有效内容，请稍后再试。')],
  ])('%s is left as it came', (_name, failure) => {
    expect(explainAiFailure(failure)).toBeNull();
  });
});
