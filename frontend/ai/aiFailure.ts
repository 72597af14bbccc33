// A failed AI request as the writer reads it: one sentence in the interface language that names what
// happened (the HTTP status, a time-out, an answer that is not the expected JSON), with the host's or
// the service's own text kept beside it, the provider's message among them, to be shown folded under
// the sentence. Only failures whose code says what happened are explained; every other failure (the
// host's checks of the settings, which are sentences already) passes on as it came.
import { BetaApiError, NativeApiError } from '../cloud';
import { pickText } from '../i18n/language';

export class AiRequestError extends Error {
  override name = 'AiRequestError';
  /** What the host or the service said, as it came; empty when the sentence says it all. */
  readonly detail: string;
  readonly status: number | undefined;

  constructor(sentence: string, detail: string, status?: number) {
    super(sentence);
    this.detail = detail.trim() === sentence ? '' : detail.trim();
    this.status = status;
  }
}

type Happening = 'status' | 'timeout' | 'connection' | 'invalidReply' | 'emptyReply';

// The codes of the local edition's call_ai and of the cloud request command.
const localCodes: Record<string, Happening> = {
  AI_HTTP_STATUS: 'status',
  AI_TIMEOUT: 'timeout',
  AI_CONNECTION_FAILED: 'connection',
  AI_INVALID_REPLY: 'invalidReply',
  AI_EMPTY_REPLY: 'emptyReply',
};
const cloudCodes: Record<string, Happening> = {
  CLOUD_AI_TIMEOUT: 'timeout',
  CLOUD_REQUEST_TIMEOUT: 'timeout',
  CLOUD_CONNECTION_FAILED: 'connection',
  CLOUD_INVALID_RESPONSE: 'invalidReply',
};

/** A refusal of the cloud service: its own message is written for the writer (a used-up quota, a lapsed login), so it stays in view. */
function cloudRefusal(failure: BetaApiError): AiRequestError {
  const { status, message } = failure;
  if (status >= 500) {
    return new AiRequestError(pickText(`云端 AI 服务出了故障（HTTP ${status}），请稍后再试。`, `The cloud AI service failed (HTTP ${status}). Try again later.`), message, status);
  }
  return new AiRequestError(pickText(`云端 AI 服务拒绝了这次请求（HTTP ${status}）：${message}`, `The cloud AI service refused the request (HTTP ${status}): ${message}`), '', status);
}

function statusSentence(status: number): string {
  if (status === 401 || status === 403) {
    return pickText(
      `AI 服务拒绝了这次请求（HTTP ${status}），多半是 API Key 不对或已失效。`,
      `The AI service refused the request (HTTP ${status}): the API key is probably wrong or no longer valid.`,
    );
  }
  if (status === 404) {
    return pickText(
      'AI 服务找不到这个地址或模型（HTTP 404），请检查 API 地址和模型名称。',
      'The AI service knows no such address or model (HTTP 404). Check the API URL and the model name.',
    );
  }
  if (status === 429) {
    return pickText(
      'AI 服务暂时不接受请求（HTTP 429）：请求太频繁或额度已用完，请稍后再试。',
      'The AI service is turning requests away (HTTP 429): too many requests, or the quota is used up. Try again later.',
    );
  }
  if (status >= 500) return pickText(`AI 服务出了故障（HTTP ${status}），请稍后再试。`, `The AI service failed (HTTP ${status}). Try again later.`);
  return pickText(`AI 服务拒绝了这次请求（HTTP ${status}）。`, `The AI service refused the request (HTTP ${status}).`);
}

function sentenceFor(happening: Happening, status: number | undefined, cloud: boolean): string {
  switch (happening) {
    case 'status':
      return statusSentence(status ?? 0);
    case 'timeout':
      return pickText('AI 服务没有在限定时间内回复（超时），这次请求没有自动重发。', 'The AI service did not answer in time (time-out). The request was not sent again.');
    case 'connection':
      return cloud
        ? pickText('连接不上云端 AI 服务，请检查网络后再试。', 'Could not connect to the cloud AI service. Check the network and try again.')
        : pickText('连接不上 AI 服务，请检查网络，以及服务是否已经启动。', 'Could not connect to the AI service. Check the network and that the service is running.');
    case 'invalidReply':
      if (status === undefined) {
        return pickText('AI 服务的回复中途断了，没有完整收到，请再试一次。', 'The AI service’s answer broke off before it was complete. Please try again.');
      }
      return pickText(
        `AI 服务的回复不是约定的 JSON 格式（HTTP ${status}），请确认地址指向兼容 OpenAI 的接口。`,
        `The AI service’s answer is not the JSON it should be (HTTP ${status}). Make sure the address points to an OpenAI-compatible endpoint.`,
      );
    case 'emptyReply':
      return pickText('AI 服务没有返回任何文字，请再试一次。', 'The AI service returned no text. Please try again.');
  }
}

const textOf = (value: unknown) => (typeof value === 'string' ? value : '');

/** The failure as a sentence of its own, or null when its code does not say what happened. */
export function explainAiFailure(failure: unknown): AiRequestError | null {
  if (failure instanceof AiRequestError) return failure;
  if (failure instanceof BetaApiError) return cloudRefusal(failure);
  if (failure instanceof NativeApiError) {
    const happening = failure.code === undefined ? undefined : cloudCodes[failure.code];
    return happening ? new AiRequestError(sentenceFor(happening, undefined, true), failure.message) : null;
  }
  if (typeof failure !== 'object' || failure === null) return null;
  const { code, message, status } = failure as Record<string, unknown>;
  const happening = typeof code === 'string' ? localCodes[code] : undefined;
  if (!happening) return null;
  const httpStatus = typeof status === 'number' && Number.isInteger(status) ? status : undefined;
  return new AiRequestError(sentenceFor(happening, httpStatus, false), textOf(message), httpStatus);
}
