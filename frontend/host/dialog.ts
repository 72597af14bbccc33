// The host's native dialogs: the save dialog and the folder picker.
import { invoke } from './invoke';

interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  title?: string;
  /** A file name, or a path whose folder opens first. */
  defaultPath?: string;
  filters?: DialogFilter[];
  canCreateDirectories?: boolean;
}

export interface FolderDialogOptions {
  title?: string;
  /** The folder that opens first. */
  defaultPath?: string;
  canCreateDirectories?: boolean;
}

function pathOrNull(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

/** The path the writer chose, or null when they cancelled. Only this path may be written afterwards. */
export async function saveDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  return pathOrNull(await invoke('plugin:dialog|save', { ...options }));
}

/** One folder the writer picked, or null when they cancelled. */
export async function openFolderDialog(options: FolderDialogOptions = {}): Promise<string | null> {
  return pathOrNull(await invoke('plugin:dialog|open', { ...options, directory: true, multiple: false }));
}
