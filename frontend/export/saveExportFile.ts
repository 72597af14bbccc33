// The one way an export leaves the application: the writer picks the place in the native save
// dialog and the host writes the bytes there; in a plain browser the file is downloaded instead.
import { isDesktopHost, saveDialog, writeFile } from '../host';
import { pickText } from '../i18n/language';

type SaveResultStatus = 'saved' | 'cancelled' | 'started';
type SaveMethod = 'native' | 'browser';

export interface SaveResult {
  /** `saved`: written where the writer chose; `cancelled`: nothing written; `started`: a download began. */
  status: SaveResultStatus;
  method: SaveMethod;
}

/** The longest file name most file systems take, in UTF-8 bytes. */
export const MAX_FILE_NAME_BYTES = 255;

/** How long the host took to write the chosen file, for `make bench`. */
const EXPORT_WRITE_MEASURE = 'tamsel-export-write';

/** How long the download's object URL stays alive after the click. */
const DOWNLOAD_URL_LIFETIME_MS = 2000;

const utf8 = new TextEncoder();

export function utf8Length(text: string): number {
  return utf8.encode(text).length;
}

/** The first code points of `text` that fit in `maxBytes` UTF-8 bytes (never half a character). */
export function cutUtf8(text: string, maxBytes: number): string {
  let bytes = 0;
  let result = '';
  for (const character of text) {
    bytes += utf8Length(character);
    if (bytes > maxBytes) break;
    result += character;
  }
  return result;
}

/** The letters and digits after the name's last dot, in lower case; "bin" when there are none. */
export function fileExtension(fileName: string): string {
  const match = /\.([A-Za-z0-9]+)$/.exec(fileName);
  return match ? match[1]!.toLowerCase() : 'bin';
}

/** The name cut to fit a file system's limit; the extension is kept and the cut falls before it. */
export function capFileName(fileName: string, maxBytes = MAX_FILE_NAME_BYTES): string {
  if (utf8Length(fileName) <= maxBytes) return fileName;
  const extension = /\.[A-Za-z0-9]{1,16}$/.exec(fileName)?.[0] ?? '';
  const stem = fileName.slice(0, fileName.length - extension.length);
  return cutUtf8(stem, maxBytes - utf8Length(extension)).trimEnd() + extension;
}

function startBrowserDownload(fileName: string, bytes: Uint8Array, contentType: string): void {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: contentType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
}

/**
 * Offers `fileName` in the save dialog and writes `bytes` where the writer chose, replacing any
 * file there. Rejects with the underlying error when the dialog or the write fails.
 */
export async function saveExportFile(fileName: string, bytes: Uint8Array, contentType: string): Promise<SaveResult> {
  const proposedName = capFileName(fileName);
  if (!isDesktopHost()) {
    startBrowserDownload(proposedName, bytes, contentType);
    return { status: 'started', method: 'browser' };
  }
  const extension = fileExtension(proposedName);
  const path = await saveDialog({
    title: pickText('保存塔姆塞导出文件', 'Save Tamsel export'),
    defaultPath: proposedName,
    filters: [{ name: extension.toUpperCase(), extensions: [extension] }],
    canCreateDirectories: true,
  });
  if (path === null) return { status: 'cancelled', method: 'native' };
  const started = performance.now();
  await writeFile(path, bytes);
  performance.measure?.(EXPORT_WRITE_MEASURE, { start: started, end: performance.now() });
  return { status: 'saved', method: 'native' };
}

/** The same for a text file, written as UTF-8. */
export function saveExportText(fileName: string, text: string, contentType: string): Promise<SaveResult> {
  return saveExportFile(fileName, utf8.encode(text), contentType);
}
