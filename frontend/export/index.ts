// What the rest of the front end calls to export: every function answers a save result.
import type { InterfaceLanguage } from '../i18n/language';
import type { Chapter, Novel, Volume } from '../model/records';
import type { SaveResult } from './saveExportFile';

export { saveExportFile, saveExportText, type SaveResult, type SaveResultStatus, type SaveMethod } from './saveExportFile';
export { exportNovelText } from './plainTextExport';
export { exportNovelBackup, exportAllWorksBackup, type AllWorksBackupInput, type BackupNovelEntry } from './backups';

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
