// The application's name and version as the host knows them.
import { invoke } from './invoke';

export async function getName(): Promise<string> {
  return String(await invoke('plugin:app|name'));
}

export async function getVersion(): Promise<string> {
  return String(await invoke('plugin:app|version'));
}
