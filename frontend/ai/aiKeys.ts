// The local edition's API key lives only in the system credential store, behind the host's key
// commands; these wrap them. The key is handed to the host once and never read back.
import type { ApiKeySource, ApiKeyStatus } from '../host/commands';
import { invoke } from '../host/invoke';
import { pickText } from '../i18n/language';

export type { ApiKeyStatus };

/** The host's answer, read defensively: anything unexpected counts as no key. */
function statusOf(value: unknown): ApiKeyStatus {
  const fields = typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  const source: ApiKeySource = fields.source === 'keychain' || fields.source === 'environment' ? fields.source : 'none';
  return { configured: fields.configured === true && source !== 'none', source };
}

export async function readAiKeyStatus(): Promise<ApiKeyStatus> {
  return statusOf(await invoke('ai_api_key_status'));
}

export async function saveAiKey(text: string): Promise<void> {
  const apiKey = text.trim();
  if (apiKey === '') throw new Error(pickText('API Key 不能为空', 'The API key cannot be empty.'));
  await invoke('save_ai_api_key', { apiKey });
}

export async function deleteAiKey(): Promise<void> {
  await invoke('delete_ai_api_key');
}
