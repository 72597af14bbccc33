// The one way every AI feature gets model text. The build's storage mode picks the road: the cloud
// edition asks the cloud service's AI route, the local edition the host's `call_ai`, which posts to the
// chat-completion endpoint the writer configured.
import { isCloudMode } from '../config/build';
import { invoke } from '../host/invoke';
import { pickText } from '../i18n/language';
import {
  defaultAiConfiguration,
  normalizeAiConfiguration,
  normalizeAiModelMode,
  type AiConfiguration,
  type AiModelMode,
  type AiProvider,
} from '../model/aiConfiguration';
import { explainAiFailure } from './aiFailure';
import { abandonOnAbort } from './cancellation';
import { callCloudAi } from './cloudAiCall';

/** `quality` for creative work, reviews, search and naming; `automatic` for memory and proofreading. */
export type AiTier = 'quality' | 'automatic';
/** Only the cloud route sends it: naming requests are counted apart there. */
export type AiFeature = 'general' | 'naming';

export interface LocalAiRoute {
  provider: AiProvider;
  baseUrl: string;
  model: string;
  requiresApiKey: boolean;
}

// What the store last applied; each request reads them when it starts.
let currentMode: AiModelMode = 'balanced';
let currentConfiguration: AiConfiguration = defaultAiConfiguration();

export function applyAiModelMode(mode: AiModelMode): void {
  currentMode = normalizeAiModelMode(mode);
}

export function applyAiConfiguration(value: AiConfiguration): void {
  currentConfiguration = normalizeAiConfiguration(value);
}

export function localAiRoute(tier: AiTier = 'quality'): LocalAiRoute {
  const { provider, baseUrl, automaticModel, qualityModel } = currentConfiguration;
  const model = currentMode === 'pro' || tier === 'quality' ? qualityModel : automaticModel;
  return { provider, baseUrl, model, requiresApiKey: provider !== 'ollama' };
}

function emptyCloudReplyText(): string {
  return pickText('AI 没有返回有效内容，请稍后再试。', 'AI returned an empty response. Please try again later.');
}

/** The cloud answer's `result` as it came; a blank or missing one is an error. */
function cloudAiResult(answer: unknown): string {
  const fields = typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>) : {};
  const result = fields.result;
  if (typeof result === 'string' && result.trim() !== '') return result;
  const error = typeof fields.error === 'string' && fields.error.trim() !== '' ? fields.error : emptyCloudReplyText();
  throw new Error(error);
}

async function routedRequest(prompt: string, tier: AiTier, feature: AiFeature): Promise<string> {
  if (isCloudMode) return cloudAiResult(await callCloudAi({ prompt, tier, feature }));
  const route = localAiRoute(tier);
  const reply = await invoke('call_ai', { prompt, ...route });
  // The command answers a text; anything else is not a reply.
  if (typeof reply !== 'string') throw new Error('AI 服务暂时没有返回内容');
  return reply;
}

/**
 * The reply text. A failure that says what happened rejects as an AiRequestError (a sentence in the
 * interface language with the provider's text beside it), any other as it came; when `signal` aborts,
 * the request is abandoned with AiRequestCancelled.
 */
export async function requestAi(prompt: string, tier: AiTier = 'quality', feature: AiFeature = 'general', signal?: AbortSignal): Promise<string> {
  try {
    return await abandonOnAbort(routedRequest(prompt, tier, feature), signal);
  } catch (failure) {
    throw explainAiFailure(failure) ?? failure;
  }
}
