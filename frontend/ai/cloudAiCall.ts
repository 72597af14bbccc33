// The cloud edition's AI route: POST /ai of the cloud service. The cloud client puts its own call in
// place with `installCloudApiCall`; until it does, the request goes straight to the host's cloud
// command and a refused answer becomes an error with the service's own message.
import { invoke } from '../host/invoke';

export interface CloudAiBody {
  prompt: string;
  tier: string;
  feature: string;
}

/** The cloud client's shape: a service path without "/api", a method and a JSON body text. */
export type CloudApiCall = (path: string, options: { method: string; body: string }) => Promise<unknown>;

function messageIn(value: unknown): string {
  if (typeof value === 'object' && value !== null) {
    const message = (value as Record<string, unknown>).message ?? (value as Record<string, unknown>).error;
    if (typeof message === 'string' && message.trim() !== '') return message.trim();
  }
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : '';
}

const hostCloudCall: CloudApiCall = async (path, { method, body }) => {
  let answer: unknown;
  try {
    answer = await invoke('cloud_api_request', { path: `/api${path}`, method, body: JSON.parse(body) });
  } catch (error) {
    throw new Error(messageIn(error) || '云端连接失败，请稍后再试。');
  }
  const { status, body: answered } = (answer ?? {}) as { status?: unknown; body?: unknown };
  if (typeof status !== 'number' || status < 200 || status > 299) {
    throw new Error(messageIn(answered) || (status === 401 ? '登录已过期，请重新登录。' : '网络请求失败，请稍后再试。'));
  }
  return answered;
};

let cloudApiCall: CloudApiCall = hostCloudCall;

export function installCloudApiCall(call: CloudApiCall): void {
  cloudApiCall = call;
}

export function callCloudAi(body: CloudAiBody): Promise<unknown> {
  // Keys in this order: prompt, tier, feature.
  return cloudApiCall('/ai', { method: 'POST', body: JSON.stringify({ prompt: body.prompt, tier: body.tier, feature: body.feature }) });
}
