import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { applyAiConfiguration, applyAiModelMode } from '../ai/aiRequest';
import { setCurrentLanguage } from '../i18n/language';
import { AiProviderPresets, normalizeAiConfiguration, type AiConfiguration, type AiModelMode } from '../model/aiConfiguration';
import { useLibraryStore } from '../store';
import { waitFor } from '@testing-library/react';
import { answerAppDialog, appDialogMessage, byName, click, press, typeInto, type Rendered } from '../testing/domTesting';
import { renderSettingsDialog, settingsDialog as dialog } from '../testing/settingsDialog';
import { installBridge, removeBridge } from '../testing/fakeBridge';

type Answer = { ok: true; value: unknown } | { ok: false; error: unknown };
type Host = Record<string, (args: Record<string, unknown>) => Answer | Promise<Answer>>;

const calls: { op: string; args: Record<string, unknown> }[] = [];
let host: Host;
let rendered: Rendered | null = null;
const initial = useLibraryStore.getState();
// As the store does: the request layer first, then the state.
const updateAiConfiguration = vi.fn(async (value: AiConfiguration) => {
  applyAiConfiguration(value);
  useLibraryStore.setState({ aiConfiguration: normalizeAiConfiguration(value) });
});
const updateAiModelMode = vi.fn(async (mode: AiModelMode) => {
  useLibraryStore.setState({ aiModelMode: mode });
});

const section = () => dialog().querySelector<HTMLElement>('section[aria-label="AI 模型与 API"]')!;
const field = (id: string) => document.getElementById(id) as HTMLInputElement;
const fields = () => [field('ai-base-url').value, field('ai-automatic-model').value, field('ai-quality-model').value];
const resultLine = () => {
  const line = section().querySelector('[data-message]');
  return line ? [line.getAttribute('data-message'), line.textContent] : null;
};
const keyStatus = () => section().querySelector('[data-key-status]')?.getAttribute('data-key-status');
const button = (name: string) => byName(section(), name) as HTMLButtonElement | undefined;
const provider = (id: string) => section().querySelector(`[data-ai-provider="${id}"]`);
const hostCalls = (op: string) => calls.filter((call) => call.op === op);

function installHost() {
  const postMessage = async ({ op, args }: { op: string; args: Record<string, unknown> }) => {
    calls.push({ op, args });
    return JSON.stringify(await (host[op]?.(args) ?? { ok: false, error: `no ${op}` }));
  };
  installBridge(postMessage);
}

/** Opens the dialog; the key status is asked for at once, and read unless the test holds the answer. */
async function show({ holdKeyStatus = false } = {}) {
  rendered = renderSettingsDialog().rendered;
  await waitFor(() => expect(hostCalls('ai_api_key_status')).toHaveLength(1));
  if (!holdKeyStatus) await waitFor(() => expect(keyStatus()).not.toBe('reading'));
}

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  calls.length = 0;
  host = {
    ai_api_key_status: () => ({ ok: true, value: { configured: false, source: 'none' } }),
    save_ai_api_key: () => ({ ok: true, value: null }),
    delete_ai_api_key: () => ({ ok: true, value: null }),
    call_ai: () => ({ ok: true, value: '连接成功。' }),
    get_storage_location: () => ({ ok: false, error: 'not here' }),
  };
  installHost();
  updateAiConfiguration.mockClear();
  updateAiModelMode.mockClear();
  useLibraryStore.setState({
    ...initial,
    aiConfiguration: { ...AiProviderPresets.deepseek },
    aiModelMode: 'balanced',
    updateAiConfiguration,
    updateAiModelMode,
  });
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  removeBridge();
  applyAiModelMode('balanced');
  applyAiConfiguration(AiProviderPresets.deepseek);
});

describe('the AI section of the settings dialog', () => {
  it('shows the stored configuration and reads the key status at opening, with a reading state until it answers', async () => {
    let answer: (value: Answer) => void = () => {};
    host.ai_api_key_status = () => new Promise((resolve) => (answer = resolve));
    useLibraryStore.setState({ aiConfiguration: { provider: 'custom', baseUrl: 'https://llm.example/v1/chat/completions', automaticModel: 'a', qualityModel: 'b' } });
    await show({ holdKeyStatus: true });
    expect(provider('custom')?.getAttribute('aria-pressed')).toBe('true');
    expect(fields()).toEqual(['https://llm.example/v1/chat/completions', 'a', 'b']);
    expect(keyStatus()).toBe('reading');
    expect(section().textContent).toContain('正在读取…');
    expect(button('测试当前连接')?.disabled).toBe(true);
    answer({ ok: true, value: { configured: true, source: 'keychain' } });
    await waitFor(() => expect(keyStatus()).toBe('keychain'));
    expect(section().textContent).toContain('已保存到系统凭据库');
    expect(button('测试当前连接')?.disabled).toBe(false);
  });

  it('fills a chosen provider\'s preset over edited fields, hides the key block for ollama and lets it test without a key', async () => {
    await show();
    expect(button('测试当前连接')?.disabled).toBe(true);
    typeInto(field('ai-automatic-model'), 'edited');
    click(provider('ollama'));
    expect(fields()).toEqual([AiProviderPresets.ollama.baseUrl, 'qwen3:8b', 'qwen3:14b']);
    expect(section().querySelector('[data-ai-key-block]')).toBeNull();
    expect(section().textContent).toContain('本地模式不需要 API Key');
    expect(button('测试当前连接')?.disabled).toBe(false);
    click(provider('custom'));
    expect(fields()).toEqual([AiProviderPresets.custom.baseUrl, 'your-fast-model', 'your-quality-model']);
    expect(button('测试当前连接')?.disabled).toBe(true);
    expect(updateAiConfiguration).not.toHaveBeenCalled();
  });

  const refused: [string, string, string, string][] = [
    ['an ftp URL', 'ftp://files.example/v1', 'x', 'API 地址格式不正确，请填写完整的 http 或 https 地址。'],
    ['text that is not a URL', '127.0.0.1:11434/v1', 'x', 'API 地址格式不正确，请填写完整的 http 或 https 地址。'],
    ['an empty background model', 'https://llm.example/v1', '  ', '请填写自动任务模型和重点创作模型。'],
  ];
  it.each(refused)('refuses %s before storing anything', async (_name, url, model, message) => {
    await show();
    typeInto(field('ai-base-url'), url);
    typeInto(field('ai-automatic-model'), model);
    click(button('保存模型设置'));
    await waitFor(() => expect(resultLine()).toEqual(['error', message]));
    expect(updateAiConfiguration).not.toHaveBeenCalled();
  });

  it("stores an empty URL field as the preset's URL, and the success line survives the reset the save causes", async () => {
    await show();
    click(provider('custom'));
    typeInto(field('ai-base-url'), '   ');
    typeInto(field('ai-quality-model'), ' deep-2 ');
    click(button('保存模型设置'));
    await waitFor(() => expect(hostCalls('ai_api_key_status')).toHaveLength(2));
    await waitFor(() => expect(keyStatus()).toBe('none'));
    expect(updateAiConfiguration).toHaveBeenCalledWith({ ...AiProviderPresets.custom, qualityModel: 'deep-2' });
    expect(fields()).toEqual([AiProviderPresets.custom.baseUrl, 'your-fast-model', 'deep-2']);
    expect(resultLine()).toEqual(['success', 'AI 服务与模型设置已保存。']);
    expect(hostCalls('ai_api_key_status')).toHaveLength(2);
  });

  it('says when storing the models or the mode fails, and saves a newly chosen mode at once', async () => {
    await show();
    updateAiConfiguration.mockRejectedValueOnce('disk full');
    click(button('保存模型设置'));
    await waitFor(() => expect(resultLine()).toEqual(['error', 'AI 服务设置保存失败，请再试一次。']));
    click(section().querySelector('[data-ai-mode="balanced"]'));
    expect(updateAiModelMode).not.toHaveBeenCalled();
    click(section().querySelector('[data-ai-mode="pro"]'));
    await waitFor(() => expect(resultLine()).toEqual(['success', '已设置为所有 AI 功能都使用重点创作模型。']));
    expect(updateAiModelMode).toHaveBeenCalledWith('pro');
    expect(resultLine()).toEqual(['success', '已设置为所有 AI 功能都使用重点创作模型。']);
    updateAiModelMode.mockRejectedValueOnce('locked');
    click(section().querySelector('[data-ai-mode="balanced"]'));
    await waitFor(() => expect(resultLine()).toEqual(['error', 'AI 模型设置保存失败，请再试一次。']));
  });

  it('saves a key with Enter, shows it as in the keychain without reading again, and empties the field', async () => {
    await show();
    const key = field('ai-api-key');
    expect(key.type).toBe('password');
    click(byName(section(), '显示 API Key'));
    expect(key.type).toBe('text');
    expect(button('保存密钥')?.disabled).toBe(true);
    typeInto(key, '  sk-live-1  ');
    key.focus();
    press('Enter');
    await waitFor(() => expect(resultLine()).toEqual(['success', '已安全保存到系统凭据库。']));
    expect(hostCalls('save_ai_api_key')).toEqual([{ op: 'save_ai_api_key', args: { apiKey: 'sk-live-1' } }]);
    expect(hostCalls('ai_api_key_status')).toHaveLength(1);
    expect(keyStatus()).toBe('keychain');
    expect(key.value).toBe('');
    expect(resultLine()).toEqual(['success', '已安全保存到系统凭据库。']);
    expect(button('清除密钥')).toBeDefined();
  });

  it('shows the fallback texts when a key command fails with a plain text', async () => {
    host.ai_api_key_status = () => ({ ok: false, error: '无法访问系统凭据库：no bus' });
    await show();
    expect(resultLine()).toEqual(['error', '无法读取 API 设置']);
    host.save_ai_api_key = () => ({ ok: false, error: '保存到系统安全存储失败：locked' });
    typeInto(field('ai-api-key'), 'sk-x');
    click(button('保存密钥'));
    await waitFor(() => expect(resultLine()).toEqual(['error', '保存失败，请再试一次']));
  });

  it('clears the key only after the confirmation, and says so when an environment key stays', async () => {
    host.ai_api_key_status = () => ({ ok: true, value: { configured: true, source: 'keychain' } });
    await show();
    click(button('清除密钥'));
    await waitFor(() => expect(appDialogMessage()).toBe('确定清除已经绑定的 AI API Key 吗？'));
    answerAppDialog(false);
    await waitFor(() => expect(appDialogMessage()).toBeNull());
    expect(hostCalls('delete_ai_api_key')).toHaveLength(0);

    host.ai_api_key_status = () => ({ ok: true, value: { configured: true, source: 'environment' } });
    click(button('清除密钥'));
    await waitFor(() => expect(appDialogMessage()).not.toBeNull());
    answerAppDialog(true);
    await waitFor(() => expect(resultLine()).toEqual(['success', '钥匙串密钥已清除，目前仍在使用环境变量。']));
    expect(hostCalls('delete_ai_api_key')).toHaveLength(1);
    expect(resultLine()).toEqual(['success', '钥匙串密钥已清除，目前仍在使用环境变量。']);
    expect(keyStatus()).toBe('environment');
    expect(button('清除密钥')).toBeUndefined();
  });

  it('tests the connection: saves the models first, then asks at the quality tier and shows success', async () => {
    host.ai_api_key_status = () => ({ ok: true, value: { configured: true, source: 'environment' } });
    await show();
    typeInto(field('ai-base-url'), 'http://127.0.0.1:4000/v1/chat/completions');
    click(button('测试当前连接'));
    await waitFor(() => expect(resultLine()).toEqual(['success', '连接成功，塔姆塞已经可以使用 AI 了。']));
    expect(updateAiConfiguration).toHaveBeenCalledTimes(1);
    expect(hostCalls('call_ai')).toEqual([
      {
        op: 'call_ai',
        args: {
          prompt: '这是 API 连接测试。请只回复：连接成功。',
          provider: 'deepseek',
          baseUrl: 'http://127.0.0.1:4000/v1/chat/completions',
          model: 'deepseek-v4-pro',
          requiresApiKey: true,
        },
      },
    ]);
    expect(resultLine()).toEqual(['success', '连接成功，塔姆塞已经可以使用 AI 了。']);

    host.call_ai = () => ({ ok: false, error: 'Incorrect API key provided' });
    click(button('测试当前连接'));
    await waitFor(() => expect(resultLine()).toEqual(['error', '连接失败，请检查 API Key']));

    host.call_ai = () => ({ ok: false, error: { code: 'AI_HTTP_STATUS', status: 401, message: 'Incorrect API key provided' } });
    click(button('测试当前连接'));
    await waitFor(() =>
      expect(resultLine()).toEqual(['error', 'AI 服务拒绝了这次请求（HTTP 401），多半是 API Key 不对或已失效。服务返回：Incorrect API key provided']),
    );
  });

  it('a connection test that gets no answer is cancelled: the button is usable at once, the late answer says nothing of the connection', async () => {
    host.ai_api_key_status = () => ({ ok: true, value: { configured: true, source: 'environment' } });
    let answerLate: (answer: Answer) => void = () => {};
    host.call_ai = () => new Promise<Answer>((resolve) => (answerLate = resolve));
    await show();
    click(button('测试当前连接'));
    await waitFor(() => expect(hostCalls('call_ai')).toHaveLength(1));
    expect(button('测试当前连接')?.disabled).toBe(true);
    // The models were saved before the call; that line stays, and no verdict on the connection joins it.
    expect(resultLine()).toEqual(['success', 'AI 服务与模型设置已保存。']);
    click(section().querySelector('[data-cancel-connection-test]'));
    expect(section().querySelector('[data-cancel-connection-test]')).toBeNull();
    expect(button('测试当前连接')?.disabled).toBe(false);
    answerLate({ ok: false, error: 'Incorrect API key provided' });
    await waitFor(() => expect(resultLine()).toEqual(['success', 'AI 服务与模型设置已保存。']));

    host.call_ai = () => ({ ok: true, value: '连接成功。' });
    click(button('测试当前连接'));
    await waitFor(() => expect(resultLine()).toEqual(['success', '连接成功，塔姆塞已经可以使用 AI 了。']));
  });
});
