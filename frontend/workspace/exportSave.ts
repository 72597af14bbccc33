// The export save routine until the shared one of the exports arrives: the native save dialog and
// the file service in the desktop shell, a browser download elsewhere.
import { isDesktopHost, saveDialog, writeFile } from '../host';
import { pickText } from '../i18n/language';

export interface SaveResult {
  status: 'saved' | 'cancelled' | 'started';
  method: 'native' | 'browser';
}

export async function saveExportFile(fileName: string, bytes: Uint8Array, contentType: string): Promise<SaveResult> {
  if (isDesktopHost()) {
    const extension = fileName.includes('.') ? fileName.slice(fileName.lastIndexOf('.') + 1) : '';
    const path = await saveDialog({
      title: pickText('保存塔姆塞导出文件', 'Save Tamsel export'),
      defaultPath: fileName,
      filters: extension ? [{ name: extension.toUpperCase(), extensions: [extension] }] : undefined,
      canCreateDirectories: true,
    });
    if (path === null) return { status: 'cancelled', method: 'native' };
    await writeFile(path, bytes);
    return { status: 'saved', method: 'native' };
  }
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: contentType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
  return { status: 'started', method: 'browser' };
}
