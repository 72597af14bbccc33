// The store replaces a chapter record instead of changing it, so a count can be kept per record.
import type { InterfaceLanguage } from '../../i18n/language';
import type { Chapter } from '../records';
import { countWords } from '../text';

const counts = new WeakMap<Chapter, Partial<Record<InterfaceLanguage, number>>>();

export function cachedWordCount(chapter: Chapter, language: InterfaceLanguage): number {
  let entry = counts.get(chapter);
  if (!entry) {
    entry = {};
    counts.set(chapter, entry);
  }
  const known = entry[language];
  if (known !== undefined) return known;
  const count = countWords(chapter.content, language);
  entry[language] = count;
  return count;
}

export function totalWordCount(chapters: readonly Chapter[], language: InterfaceLanguage): number {
  return chapters.reduce((sum, chapter) => sum + cachedWordCount(chapter, language), 0);
}
