// The request of the assistant's "I'm stuck" quick action, which the floating companion also sends.
import { pickText, type InterfaceLanguage } from '../i18n/language';

export const AI_ACTION_EVENT = 'tamsel-ai-action';

export interface AiActionDetail {
  request: string;
}

export function rescueRequest(language?: InterfaceLanguage): string {
  return pickText(
    ['你是一位温柔的写作助手。', '', '用户卡住了，请提供：', '1. 一个剧情推进', '2. 一个冲突点', '3. 一个反转', '', '语气要鼓励。'].join('\n'),
    [
      'You are a kind writing assistant.',
      '',
      'The writer is stuck. Offer:',
      '1. One way to move the plot forward',
      '2. One source of conflict',
      '3. One possible reversal',
      '',
      'Use an encouraging tone.',
    ].join('\n'),
    language,
  );
}

/** Asks the assistant panel, when it is on screen, to run `request`; nothing else listens. */
export function requestAiAction(request: string): void {
  window.dispatchEvent(new CustomEvent<AiActionDetail>(AI_ACTION_EVENT, { detail: { request } }));
}
