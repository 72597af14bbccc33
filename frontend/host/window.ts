// The window's own switches that the page may use.
import { invoke } from './invoke';

export async function setAlwaysOnTop(value: boolean): Promise<void> {
  await invoke('plugin:window|set_always_on_top', { value });
}
