import { AiRequestError } from './aiFailure';

// The text to show for a failed AI action: an error's own message, a text, or an object's message;
// the given fallback otherwise. The messages of the request layer reach the writer unchanged.
export function aiErrorMessage(error: unknown, fallback: string): string {
  if (error instanceof Error && error.message.trim() !== '') return error.message;
  if (typeof error === 'string' && error.trim() !== '') return error.trim();
  if (typeof error === 'object' && error !== null && 'message' in error) {
    const message = String((error as { message?: unknown }).message ?? '').trim();
    if (message !== '') return message;
  }
  return fallback;
}

/** A failure as an AI view shows it: the sentence, and the host's or provider's own text folded under it. */
export interface AiErrorText {
  text: string;
  detail: string;
}

export function aiErrorText(error: unknown, fallback: string): AiErrorText {
  return { text: aiErrorMessage(error, fallback), detail: error instanceof AiRequestError ? error.detail : '' };
}

/** An error about the provider, a binding or a key offers the way to the AI settings. */
export function mentionsAiSettings(text: string): boolean {
  return /api|绑定|密钥|key/i.test(text);
}
