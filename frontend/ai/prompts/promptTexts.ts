// Every fixed text of the assistant's prompts, one table per language (promptTexts.zh.ts and
// promptTexts.en.ts). The builders pick the table of the interface language.
import { getInterfaceLanguage, type InterfaceLanguage } from '../../i18n/language';
import { englishPromptTexts } from './promptTexts.en';
import { chinesePromptTexts } from './promptTexts.zh';
import type { PromptTexts } from './promptTextTypes';

export type { QuickActionId, PromptTexts, ReviewPlatform } from './promptTextTypes';

export function promptTexts(language: InterfaceLanguage = getInterfaceLanguage()): PromptTexts {
  return language === 'en' ? englishPromptTexts : chinesePromptTexts;
}

/** The name of the whole text outline as a context item, the same in both languages. */
export const OUTLINE_TEXT_NAME = '总体文字大纲 / Full text outline';
