// The summary line under a novel's name in the plain-text and Word exports.
import { localeForLanguage, pickText, type InterfaceLanguage } from '../i18n/language';
import { formatCount } from '../i18n/numbers';
import type { Chapter } from '../model/records';
import { countWords } from '../model/text';

export function novelSummaryLine(chapters: readonly Chapter[], language: InterfaceLanguage): string {
  const locale = localeForLanguage(language);
  const words = chapters.reduce((sum, chapter) => sum + countWords(chapter.content, language), 0);
  const chapterCount = formatCount(chapters.length, locale);
  const wordCount = formatCount(words, locale);
  return pickText(`共 ${chapterCount} 章 · ${wordCount} 字`, `${chapterCount} chapters · ${wordCount} words`, language);
}
