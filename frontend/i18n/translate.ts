import { chineseMessages, type MessageKey } from './messages.zh';
import { englishMessages } from './messages.en';
import { getInterfaceLanguage, type InterfaceLanguage } from './language';

export type { MessageKey };
export type MessageParams = Readonly<Record<string, string | number>>;

/**
 * Replaces every {{name}} by its value, parameters in the order given. Split and join instead of
 * String.replace, whose replacement patterns ($&, $1 …) would corrupt a writer's text such as a novel named "$&".
 */
export function fillPlaceholders(text: string, params: MessageParams): string {
  let filled = text;
  for (const [name, value] of Object.entries(params)) {
    filled = filled.split(`{{${name}}}`).join(String(value));
  }
  return filled;
}

export function translate(
  key: MessageKey,
  params: MessageParams = {},
  language: InterfaceLanguage = getInterfaceLanguage(),
): string {
  const dictionary: Readonly<Record<string, string>> = language === 'en' ? englishMessages : chineseMessages;
  const text = dictionary[key] || chineseMessages[key] || key;
  return fillPlaceholders(text, params);
}
