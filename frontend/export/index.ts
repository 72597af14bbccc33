// What the rest of the front end calls to export: every function answers a save result.

export { saveExportFile, saveExportText, type SaveResult } from './saveExportFile';
export { contentTypes } from './fileNames';
export { type SaveOutcome, settingsExports, type SettingsExports } from './settingsExports';
