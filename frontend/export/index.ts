// What the rest of the front end calls to export: every function answers a save result.

export { saveExportFile, saveExportText, type SaveResult, type SaveResultStatus, type SaveMethod } from './saveExportFile';
export { exportNovelText } from './plainTextExport';
export { exportNovelBackup, exportAllWorksBackup, type AllWorksBackupInput, type BackupNovelEntry } from './backups';

export { exportNovelMarkdown, exportNovelWord } from './lazyExports';
export { contentTypes } from './fileNames';
export { type SaveOutcome, settingsExports, type SettingsExports } from './settingsExports';
