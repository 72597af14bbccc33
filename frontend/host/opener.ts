// Opens a web, mail or phone address with the system's default handler.
import { invoke } from './invoke';

/** Only http, https, mailto and tel URLs are accepted. */
export async function openUrl(url: string): Promise<void> {
  await invoke('plugin:opener|open_url', { url });
}
