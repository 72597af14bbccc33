// Importing a manuscript as a new work.
export { NovelImportDialog } from './NovelImportDialog';
