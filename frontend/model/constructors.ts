// New records, made when the writer creates something.
import { getInterfaceLanguage, type InterfaceLanguage } from '../i18n/language';
import { makeRecordId, nowIso } from './ids';
import { defaultInspirationTitle, INSPIRATION_TITLE_LENGTH, uniqueFolderName } from './names';
import type { Chapter, CreativeData, InspirationCard, Novel, ProjectType } from './records';
import { cutUtf16, trimWhitespace } from './text';

export const INSPIRATION_CONTENT_LENGTH = 20000;

export function createNovelRecord(name: string, novels: readonly Novel[], projectType: ProjectType = 'novel'): Novel {
  const now = nowIso();
  return {
    id: makeRecordId('novel'),
    name,
    folderName: uniqueFolderName(name, novels),
    projectType,
    createdAt: now,
    updatedAt: now,
  };
}

export function createChapterRecord(title: string, novelId: string, volumeId: string | null = null, position = 0): Chapter {
  const now = nowIso();
  return {
    id: makeRecordId('chapter'),
    novelId,
    volumeId,
    position,
    title,
    content: '',
    summary: '',
    outline: [],
    eventCards: [],
    analysisSignature: '',
    analysisUpdatedAt: null,
    review: null,
    reviewedAt: null,
    aiHistory: [],
    createdAt: now,
    updatedAt: now,
  };
}

export function emptyCreativeData(novelId = ''): CreativeData {
  return { novelId, outlineText: '', outline: [], mindMapNodes: [], characters: [], plotCards: [], updatedAt: nowIso() };
}

/** The card as the writer saved it; an empty title is derived from the content. */
export function buildInspirationCard(
  id: string,
  title: string,
  content: string,
  createdAt: string | null | undefined,
  language: InterfaceLanguage = getInterfaceLanguage(),
): InspirationCard {
  const now = nowIso();
  const keptContent = cutUtf16(String(content ?? ''), INSPIRATION_CONTENT_LENGTH);
  const trimmedTitle = cutUtf16(trimWhitespace(String(title ?? '')), INSPIRATION_TITLE_LENGTH);
  return {
    id,
    title: trimmedTitle === '' ? defaultInspirationTitle(keptContent, language) : trimmedTitle,
    content: keptContent,
    createdAt: createdAt ?? now,
    updatedAt: now,
  };
}

/** New novels start indented, except under the English interface. */
export function defaultParagraphIndent(): boolean {
  return getInterfaceLanguage() !== 'en';
}
