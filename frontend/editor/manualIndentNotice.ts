import type { InterfaceLanguage } from '../i18n/language';

/** The notice shown when paragraphs start with typed spaces while the indent setting is on. */
export function manualIndentNoticeText(count: number, language: InterfaceLanguage): string {
  if (language === 'en') {
    return `${count}${count === 1 ? ' paragraph' : ' paragraphs'} already start with manual spaces. Book / Manuscript style may make them look doubly indented.`;
  }
  return `检测到本章有 ${count} 段使用了手动段首空格，可能出现双重缩进。`;
}
