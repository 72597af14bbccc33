// The AI section's result lines, in the interface language at the moment they are shown.
import { AiRequestError } from '../ai';
import { pickText } from '../i18n/language';

export const aiSettingsText = {
  statusReadFailed: () => pickText('无法读取 API 设置', 'Could not read API settings.'),
  urlInvalid: () => pickText('API 地址格式不正确，请填写完整的 http 或 https 地址。', 'Enter a complete API URL beginning with http or https.'),
  modelsMissing: () => pickText('请填写自动任务模型和重点创作模型。', 'Enter both the background model and creative model.'),
  ollamaSaved: () =>
    pickText(
      '已启用本地 Ollama。请确认 Ollama 正在运行，并已下载所填模型。',
      'Local Ollama is enabled. Make sure Ollama is running and the selected models are installed.',
    ),
  modelsSaved: () => pickText('AI 服务与模型设置已保存。', 'AI provider and model settings saved.'),
  modelsSaveFailed: () => pickText('AI 服务设置保存失败，请再试一次。', 'Could not save AI provider settings. Please try again.'),
  balancedSaved: () =>
    pickText(
      '已启用智能分配：自动整理用快速模型，重点创作与评分用创作模型。',
      'Smart routing is on: background tasks use the fast model; creative work and reviews use the quality model.',
    ),
  proSaved: () => pickText('已设置为所有 AI 功能都使用重点创作模型。', 'Every AI feature now uses the creative model.'),
  modeSaveFailed: () => pickText('AI 模型设置保存失败，请再试一次。', 'Could not save AI model settings. Please try again.'),
  keyBlank: () => pickText('请输入当前模型服务的 API Key', 'Enter an API key for the current provider.'),
  keySaved: () => pickText('已安全保存到系统凭据库。', 'Saved securely in the system credential store.'),
  keySaveFailed: () => pickText('保存失败，请再试一次', 'Could not save the key. Please try again.'),
  clearQuestion: () => pickText('确定清除已经绑定的 AI API Key 吗？', 'Clear the saved AI API key?'),
  keyClearedEnvironmentRemains: () =>
    pickText('钥匙串密钥已清除，目前仍在使用环境变量。', 'The saved key was cleared. An environment variable is still active.'),
  keyCleared: () => pickText('API Key 已清除。', 'API key cleared.'),
  keyClearFailed: () => pickText('清除失败，请再试一次', 'Could not clear the key. Please try again.'),
  testSucceeded: () => pickText('连接成功，塔姆塞已经可以使用 AI 了。', 'Connected. Tamsel is ready to use AI.'),
  testFailed: () => pickText('连接失败，请检查 API Key', 'Connection failed. Check the API key.'),
  serviceSaid: (sentence: string, detail: string) => pickText(`${sentence}服务返回：${detail}`, `${sentence} The service said: ${detail}`),
  managedLine: () => pickText('官方托管创作 AI', 'Managed creative AI'),
  managedReady: () => pickText('已接入', 'Ready'),
  managedNote: () =>
    pickText(
      '只有在你点击某个 AI 功能时，才会发送该功能需要的文字；章节分析不会在后台自动运行。',
      'AI processing sends only the text needed for the feature you click. Automatic chapter analysis does not run in the background.',
    ),
};

/** A failed connection test: what happened, and the provider's own words, which the writer setting it up needs. */
export function connectionFailureText(error: unknown): string {
  const sentence = sectionFailureText(error, aiSettingsText.testFailed());
  return error instanceof AiRequestError && error.detail !== '' ? aiSettingsText.serviceSaid(sentence, error.detail) : sentence;
}

/** A host command fails with a plain text; only an error object's own message is shown. */
export function sectionFailureText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message.trim() !== '' ? error.message : fallback;
}
