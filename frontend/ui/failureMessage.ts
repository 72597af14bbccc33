import { pickText, type InterfaceLanguage } from '../i18n/language';

/** The writer's message for a failed action: the error's own, else the general one. */
export function actionFailureMessage(error: unknown, language: InterfaceLanguage, fallback?: string): string {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  if (message.trim() !== '') return message;
  return fallback ?? pickText('操作失败，请稍后重试。', 'The action could not be completed.', language);
}
