// Where the library database is, and moving it to a folder the writer picks or back to the default.
import { openFolderDialog } from '../host/dialog';
import type { StorageLocation } from '../host/commands';
import { invoke } from '../host/invoke';
import { pickText, type InterfaceLanguage } from '../i18n/language';
import { prepareRepositoryForRelocation } from './selectRepository';

export type { StorageLocation };

/** The host's folder for the Markdown mirror, beside the database. */
const NOVELS_FOLDER_NAME = '小说';
/** What a move creates inside the picked folder, as the confirmation shows it. */
export const MOVED_DATABASE_SUFFIX = '/塔姆塞数据/tamsel.db';

function isStorageLocation(value: unknown): value is StorageLocation {
  if (typeof value !== 'object' || value === null) return false;
  const { path, defaultPath, isCustom } = value as Record<string, unknown>;
  return typeof path === 'string' && typeof defaultPath === 'string' && typeof isCustom === 'boolean';
}

export async function getStorageLocation(): Promise<StorageLocation> {
  const answer = await invoke('get_storage_location');
  if (!isStorageLocation(answer)) throw new Error('宿主的回复无效：get_storage_location');
  return answer;
}

function separatorOf(path: string): '\\' | '/' {
  return path.includes('\\') ? '\\' : '/';
}

/** The path without its last part, in the path's own separator. */
export function parentFolder(path: string): string {
  const separator = separatorOf(path);
  const cut = path.lastIndexOf(separator);
  return cut < 0 ? '' : path.slice(0, cut);
}

/** The folder the writer picked, or null when the picker was cancelled. */
export async function pickStorageFolder(databasePath: string | null, language?: InterfaceLanguage): Promise<string | null> {
  const start = databasePath ? parentFolder(databasePath) : '';
  const picked = await openFolderDialog({
    title: pickText('选择塔姆塞本地数据保存文件夹', 'Choose a local data folder for Tamsel', language),
    ...(start !== '' ? { defaultPath: start } : {}),
    canCreateDirectories: true,
  });
  return typeof picked === 'string' && picked !== '' ? picked : null;
}

/** Closes the database safely, then has the host move it (null: back to the default place). */
export async function relocateDatabase(destination: string | null): Promise<StorageLocation> {
  await prepareRepositoryForRelocation();
  return invoke('relocate_database', { destinationDirectory: destination });
}

function components(path: string): string[] {
  const parts = path.split(/[\\/]+/).filter((part, index) => part !== '' && !(part === '.' && index > 0));
  // A drive letter compares without regard to case.
  return parts.map((part, index) => (index === 0 && /^[A-Za-z]:$/.test(part) ? part.toUpperCase() : part));
}

/** Whether `candidate` is `folder` itself or lies inside it, compared part by part as written. */
export function isInsideFolder(candidate: string, folder: string): boolean {
  const inner = components(candidate);
  const outer = components(folder);
  const bothAbsolute = /^[\\/]/.test(candidate) === /^[\\/]/.test(folder);
  return bothAbsolute && outer.length > 0 && inner.length >= outer.length && outer.every((part, index) => inner[index] === part);
}

/** The novels folder that stands beside the database in use. */
export function novelsFolderOf(location: StorageLocation): string {
  const parent = parentFolder(location.path);
  return `${parent}${separatorOf(location.path)}${NOVELS_FOLDER_NAME}`;
}

/** Reloads the page, so that the database is opened again where it now is. */
export function reloadPage(): void {
  window.location.reload();
}
