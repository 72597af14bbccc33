// What the page reaches of the desktop host.
export { invoke, isDesktopHost } from './invoke';
export { saveDialog, openFolderDialog, type SaveDialogOptions, type FolderDialogOptions } from './dialog';
export { writeFile, bytesToBase64 } from './fs';
export { openUrl } from './opener';
export { setAlwaysOnTop } from './window';
export { Database, type QueryResult, type SqlValue } from './sql';
