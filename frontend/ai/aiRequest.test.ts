import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { AiProviderPresets, type AiModelMode, type AiProvider } from '../model/aiConfiguration';
import { deleteAiKey, readAiKeyStatus, saveAiKey } from './aiKeys';
import { AiRequestError } from './aiFailure';
import { applyAiConfiguration, applyAiModelMode, localAiRoute, requestAi, type AiTier } from './aiRequest';
import { AiRequestCancelled } from './cancellation';
import { installBridge, removeBridge } from '../testing/fakeBridge';

type Answer = { ok: true; value: unknown } | { ok: false; error: unknown };
const calls: { op: string; args: Record<string, unknown> }[] = [];
let answer: (op: string) => Answer;

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  calls.length = 0;
  answer = () => ({ ok: true, value: '好的' });
  const postMessage = async ({ op, args }: { op: string; args: Record<string, unknown> }) => {
    calls.push({ op, args });
    return JSON.stringify(answer(op));
  };
  installBridge(postMessage);
});
afterEach(() => {
  removeBridge();
  applyAiModelMode('balanced');
  applyAiConfiguration(AiProviderPresets.deepseek);
});

describe('localAiRoute', () => {
  const cases: [AiProvider, AiModelMode, AiTier, 'automaticModel' | 'qualityModel', boolean][] = [
    ['deepseek', 'balanced', 'automatic', 'automaticModel', true],
    ['deepseek', 'balanced', 'quality', 'qualityModel', true],
    ['deepseek', 'pro', 'automatic', 'qualityModel', true],
    ['ollama', 'balanced', 'automatic', 'automaticModel', false],
    ['ollama', 'pro', 'quality', 'qualityModel', false],
    ['custom', 'balanced', 'automatic', 'automaticModel', true],
    ['custom', 'pro', 'automatic', 'qualityModel', true],
  ];
  it.each(cases)('%s in mode %s at tier %s uses the %s (key required: %s)', (provider, mode, tier, model, requiresApiKey) => {
    const preset = AiProviderPresets[provider];
    applyAiConfiguration({ ...preset, automaticModel: 'fast-1', qualityModel: 'deep-1' });
    applyAiModelMode(mode);
    expect(localAiRoute(tier)).toEqual({
      provider,
      baseUrl: preset.baseUrl,
      model: model === 'automaticModel' ? 'fast-1' : 'deep-1',
      requiresApiKey,
    });
  });

  it('starts as the deepseek preset in balanced mode, takes the quality tier by default, and normalises what it is given', () => {
    expect(localAiRoute()).toEqual({ provider: 'deepseek', baseUrl: AiProviderPresets.deepseek.baseUrl, model: 'deepseek-v4-pro', requiresApiKey: true });
    applyAiConfiguration({ provider: 'nonsense', baseUrl: '  ', automaticModel: '', qualityModel: ' q ' } as never);
    expect(localAiRoute('automatic')).toMatchObject({ provider: 'deepseek', model: 'deepseek-v4-flash' });
    expect(localAiRoute()).toMatchObject({ model: 'q' });
  });
});

describe('requestAi in the local edition', () => {
  it('calls call_ai with the prompt and the route of the tier, reading the settings at each call, and sends no feature', async () => {
    applyAiConfiguration({ ...AiProviderPresets.ollama, baseUrl: 'http://127.0.0.1:9/v1/chat/completions' });
    const first = requestAi('第一问', 'automatic', 'naming');
    applyAiModelMode('pro');
    await expect(first).resolves.toBe('好的');
    await requestAi('第二问');
    expect(calls).toEqual([
      { op: 'call_ai', args: { prompt: '第一问', provider: 'ollama', baseUrl: 'http://127.0.0.1:9/v1/chat/completions', model: 'qwen3:8b', requiresApiKey: false } },
      { op: 'call_ai', args: { prompt: '第二问', provider: 'ollama', baseUrl: 'http://127.0.0.1:9/v1/chat/completions', model: 'qwen3:14b', requiresApiKey: false } },
    ]);
  });

  it("passes the command's error text on unchanged", async () => {
    answer = () => ({ ok: false, error: 'AI 请求失败（404 Not Found）' });
    await expect(requestAi('问')).rejects.toBe('AI 请求失败（404 Not Found）');
  });

  it('names a failure of the exchange in the interface language, keeping the provider’s words', async () => {
    answer = () => ({ ok: false, error: { code: 'AI_HTTP_STATUS', message: 'Internal server error', status: 500 } });
    const failure = await requestAi('问').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(AiRequestError);
    expect(failure).toMatchObject({ message: 'AI 服务出了故障（HTTP 500），请稍后再试。', detail: 'Internal server error', status: 500 });
  });

  it('abandons a cancelled request at once; its late answer goes nowhere', async () => {
    let late: (text: string) => void = () => {};
    installBridge(({ op, args }: { op: string; args: Record<string, unknown> }) => {
      calls.push({ op, args });
      return new Promise<string>((resolve) => (late = (value) => resolve(JSON.stringify({ ok: true, value }))));
    });
    const controller = new AbortController();
    const asked = requestAi('问', 'quality', 'general', controller.signal);
    controller.abort();
    await expect(asked).rejects.toBeInstanceOf(AiRequestCancelled);
    late('迟到的回答');
    await expect(requestAi('再问', 'quality', 'general', controller.signal)).rejects.toBeInstanceOf(AiRequestCancelled);
  });
});

describe('the key functions', () => {
  it('trim before saving and refuse a blank key in the interface language without calling the host', async () => {
    await saveAiKey('  sk-abc \n');
    expect(calls).toEqual([{ op: 'save_ai_api_key', args: { apiKey: 'sk-abc' } }]);
    await expect(saveAiKey(' \u3000 ')).rejects.toThrow('API Key 不能为空');
    setCurrentLanguage('en');
    await expect(saveAiKey('')).rejects.toThrow('The API key cannot be empty.');
    expect(calls).toHaveLength(1);
  });

  it('read the status defensively and pass host failures on as they came', async () => {
    answer = () => ({ ok: true, value: { configured: true, source: 'environment' } });
    await expect(readAiKeyStatus()).resolves.toEqual({ configured: true, source: 'environment' });
    answer = () => ({ ok: true, value: { configured: 'yes', source: 'elsewhere' } });
    await expect(readAiKeyStatus()).resolves.toEqual({ configured: false, source: 'none' });
    answer = () => ({ ok: false, error: '从系统安全存储删除失败：locked' });
    await expect(deleteAiKey()).rejects.toBe('从系统安全存储删除失败：locked');
  });
});
