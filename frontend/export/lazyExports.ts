// The Markdown and Word exports load their writers the first time such a file is asked for.
import type { InterfaceLanguage } from '../i18n/language';
import type { Chapter, Novel, Volume } from '../model/records';
import type { SaveResult } from './saveExportFile';

/** The Markdown export and its Markdown writer load the first time a Markdown file is asked for. */
export async function exportNovelMarkdown(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): Promise<SaveResult> {
  const { exportNovelMarkdown: exportMarkdown } = await import('./markdownExport');
  return exportMarkdown(novel, chapters, volumes, language);
}

/** The Word export and its document writer load the first time a Word file is asked for. */
export async function exportNovelWord(
  novel: Novel,
  chapters: readonly Chapter[],
  volumes: readonly Volume[],
  language: InterfaceLanguage,
): Promise<SaveResult> {
  const { downloadNovelDocx } = await import('./wordDocument');
  return downloadNovelDocx(novel, chapters, volumes, language);
}
