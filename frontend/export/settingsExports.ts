// The exports that the settings dialog offers, in one table. The dialog gathers what each needs
// (after flushing the editor) and shows the answer; the exports themselves write the files.
import type { InterfaceLanguage } from '../i18n/language';
import type { Chapter, CreativeData, Novel, Volume } from '../model/records';
import { exportAllWorksBackup, exportNovelBackup, type AllWorksBackupInput } from './backups';
import { exportNovelMarkdown, exportNovelWord } from './lazyExports';
import { exportNovelText } from './plainTextExport';
import type { SaveResult } from './saveExportFile';

/** How a save ended: written where the writer picked, cancelled in the save dialog, or handed to the browser. */
export type SaveOutcome = SaveResult;
;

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

export const settingsExports: SettingsExports = {
  text: ({ novel, chapters, volumes, language }) => exportNovelText(novel, chapters, volumes, language),
  markdown: ({ novel, chapters, volumes, language }) => exportNovelMarkdown(novel, chapters, volumes, language),
  word: ({ novel, chapters, volumes, language }) => exportNovelWord(novel, chapters, volumes, language),
  backup: ({ novel, chapters, volumes, structureRevision, creativeData }) =>
    exportNovelBackup(novel, chapters, volumes, structureRevision, creativeData),
  allWorks: exportAllWorksBackup,
};
