// The request of the assistant's "I'm stuck" quick action, which the floating companion also sends.
import type { InterfaceLanguage } from '../i18n/language';
import { promptTexts } from './prompts/promptTexts';

export const AI_ACTION_EVENT = 'tamsel-ai-action';

export interface AiActionDetail {
  request: string;
}

export function rescueRequest(language?: InterfaceLanguage): string {
  return promptTexts(language).quickActions.rescue.request;
}

/** Asks the assistant panel, when it is on screen, to run `request`; nothing else listens. */
export function requestAiAction(request: string): void {
  window.dispatchEvent(new CustomEvent<AiActionDetail>(AI_ACTION_EVENT, { detail: { request } }));
}
