// The exports that the settings dialog offers, in one table. The dialog gathers what each needs
// (after flushing the editor) and shows the answer; the exports themselves write the files.
// Until the export feature is built each one answers that it is not available yet.
import { getInterfaceLanguage, pickText, type InterfaceLanguage } from '../i18n/language';
import type { Chapter, CreativeData, Novel, Volume } from '../library/records';
import type { AllWorksBackupInput, BackupNovelEntry } from './backups';
import type { SaveResult } from './saveExportFile';

/** How a save ended: written where the writer picked, cancelled in the save dialog, or handed to the browser. */
export type SaveOutcome = SaveResult;
export type { AllWorksBackupInput, BackupNovelEntry };

/** The current novel as the store holds it. */
export interface NovelExportInput {
  novel: Novel;
  chapters: Chapter[];
  volumes: Volume[];
  language: InterfaceLanguage;
  structureRevision: number;
  creativeData: CreativeData;
}

export interface SettingsExports {
  /** Full text as TXT. */
  text(input: NovelExportInput): Promise<SaveOutcome>;
  markdown(input: NovelExportInput): Promise<SaveOutcome>;
  /** DOCX; its writer is loaded the first time it is needed. */
  word(input: NovelExportInput): Promise<SaveOutcome>;
  /** The one-novel JSON backup. */
  backup(input: NovelExportInput): Promise<SaveOutcome>;
  /** The all-works JSON backup. */
  allWorks(input: AllWorksBackupInput): Promise<SaveOutcome>;
}

async function notAvailableYet(): Promise<SaveOutcome> {
  throw new Error(pickText('导出功能尚未在此版本中提供，没有写入文件。', 'Exports are not in this version yet. No file was written.', getInterfaceLanguage()));
}

export const settingsExports: SettingsExports = {
  text: notAvailableYet,
  markdown: notAvailableYet,
  word: notAvailableYet,
  backup: notAvailableYet,
  allWorks: notAvailableYet,
};
