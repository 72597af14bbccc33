// The whole novel as plain text: UTF-8 with a byte-order mark, blocks apart by blank lines.
import type { InterfaceLanguage } from '../i18n/language';
import { chapterParagraphText } from '../model/chapterHtml/chapterParagraphs';
import type { Chapter, Novel, Volume } from '../model/records';
import { trimWhitespace } from '../model/text';
import { exportSections } from './chapterOrder';
import { contentTypes, novelExportFileName } from './fileNames';
import { novelSummaryLine } from './novelSummary';
import { saveExportText, type SaveResult } from './saveExportFile';

function chapterBlock(chapter: Chapter): string {
  return trimWhitespace(`${chapter.title}\n\n${chapterParagraphText(chapter.content)}`);
}

export function novelPlainText(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): string {
  const blocks = [`${novel.name}\n\n${novelSummaryLine(chapters, language)}`];
  for (const section of exportSections(chapters, volumes)) {
    if (section.volume) blocks.push(`【${section.volume.title}】`);
    blocks.push(...section.chapters.map(chapterBlock));
  }
  return `\uFEFF${blocks.join('\n\n\n')}`;
}

export function exportNovelText(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): Promise<SaveResult> {
  const text = novelPlainText(novel, chapters, volumes, language);
  return saveExportText(novelExportFileName('text', novel.name), text, contentTypes.text);
}
