import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';

vi.mock('../config/build', async (original) => ({ ...(await original<typeof import('../config/build')>()), isCloudMode: true }));

const { requestAi } = await import('./aiRequest');
const { installCloudApiCall } = await import('./cloudAiCall');
const { BetaApiError, NativeApiError } = await import('../cloud');

const sent: { path: string; method: string; body: string }[] = [];
let answer: unknown;

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  sent.length = 0;
  installCloudApiCall(async (path, options) => {
    sent.push({ path, ...options });
    if (answer instanceof Error) throw answer;
    return answer;
  });
});
afterEach(() => setCurrentLanguage('zh-CN'));

describe('requestAi in the cloud edition', () => {
  it('posts {prompt, tier, feature} to /ai, in that order, and answers result exactly as it came', async () => {
    answer = { result: '  两句回答  ' };
    await expect(requestAi('起个名字', 'quality', 'naming')).resolves.toBe('  两句回答  ');
    await requestAi('默认');
    expect(sent).toEqual([
      { path: '/ai', method: 'POST', body: '{"prompt":"起个名字","tier":"quality","feature":"naming"}' },
      { path: '/ai', method: 'POST', body: '{"prompt":"默认","tier":"quality","feature":"general"}' },
    ]);
  });

  const empty: [string, unknown, string][] = [
    ['a result of spaces with an error text', { result: '   ', error: '今日额度已用完' }, '今日额度已用完'],
    ['a result of spaces without one', { result: '   ' }, 'AI 没有返回有效内容，请稍后再试。'],
    ['a result that is not a text', { result: 42, error: '' }, 'AI 没有返回有效内容，请稍后再试。'],
    ['an answer that is not an object', null, 'AI 没有返回有效内容，请稍后再试。'],
    ['an array', ['x'], 'AI 没有返回有效内容，请稍后再试。'],
  ];
  it.each(empty)('rejects %s', async (_name, body, message) => {
    answer = body;
    await expect(requestAi('问')).rejects.toThrow(message);
  });

  it("says the empty-reply text in English too, and passes the cloud client's errors through unchanged", async () => {
    setCurrentLanguage('en');
    answer = { result: '' };
    await expect(requestAi('q')).rejects.toThrow('AI returned an empty response. Please try again later.');
    const refused = Object.assign(new Error('登录已过期，请重新登录。'), { status: 401 });
    answer = refused;
    await expect(requestAi('q')).rejects.toBe(refused);
  });

  it('names what happened to a refused or timed-out request, with the service’s own words beside it', async () => {
    answer = new BetaApiError(500, { error: '上游模型繁忙', code: 'AI_UPSTREAM' });
    await expect(requestAi('问')).rejects.toMatchObject({ message: '云端 AI 服务出了故障（HTTP 500），请稍后再试。', detail: '上游模型繁忙', status: 500 });
    answer = new NativeApiError('AI 响应超时，请稍后再试，或缩短选中的文字后重试。本次未自动重发。', 'CLOUD_AI_TIMEOUT');
    await expect(requestAi('问')).rejects.toMatchObject({ message: 'AI 服务没有在限定时间内回复（超时），这次请求没有自动重发。' });
  });
});
