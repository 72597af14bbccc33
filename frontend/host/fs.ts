// Writes a file the writer picked in the save dialog (no other path is accepted).
import { invoke } from './invoke';

/** Base64 of the bytes; large files go in slices so no call stack overflows. */
export function bytesToBase64(bytes: Uint8Array): string {
  const slice = 0x8000;
  let binary = '';
  for (let start = 0; start < bytes.length; start += slice) {
    binary += String.fromCharCode(...bytes.subarray(start, start + slice));
  }
  return btoa(binary);
}

/** Replaces the file at `path` (returned by `saveDialog` in this run) with `bytes`. */
export async function writeFile(path: string, bytes: Uint8Array): Promise<void> {
  await invoke('plugin:fs|write_file', { path, contents: bytesToBase64(bytes) });
}
