// The cloud edition's AI route: POST /ai of the cloud service, through the cloud client. Tests put
// their own call in place with `installCloudApiCall`.
import { callCloudApi } from '../cloud';

export interface CloudAiBody {
  prompt: string;
  tier: string;
  feature: string;
}

/** The cloud client's shape: a service path without "/api", a method and a JSON body text. */
export type CloudApiCall = (path: string, options: { method: string; body: string }) => Promise<unknown>;

let cloudApiCall: CloudApiCall = callCloudApi;

export function installCloudApiCall(call: CloudApiCall): void {
  cloudApiCall = call;
}

export function callCloudAi(body: CloudAiBody): Promise<unknown> {
  // Keys in this order: prompt, tier, feature.
  return cloudApiCall('/ai', { method: 'POST', body: JSON.stringify({ prompt: body.prompt, tier: body.tier, feature: body.feature }) });
}
