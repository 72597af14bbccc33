import { afterEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { installSaveHost, removeSaveHost } from '../testing/fakeSaveHost';
import { capFileName, fileExtension, saveExportFile, saveExportText, utf8Length } from './saveExportFile';

/** A desktop host whose save dialog answers `chosenPath`; answers every call made. */
function installHost(chosenPath: string | null, writeReply?: Parameters<typeof installSaveHost>[1]) {
  return installSaveHost(() => chosenPath, writeReply).calls;
}

afterEach(() => {
  removeSaveHost();
  setCurrentLanguage('zh-CN');
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('the save dialog of the desktop shell', () => {
  it('offers the name with one filter for its extension, then writes the bytes to the chosen path', async () => {
    const calls = installHost('/home/w/雪.txt');
    const result = await saveExportText('雪-全文-2024-05-01.txt', '\ufeff雪', 'text/plain;charset=utf-8');
    expect(result).toEqual({ status: 'saved', method: 'native' });
    expect(calls).toEqual([
      {
        op: 'plugin:dialog|save',
        args: {
          title: '保存塔姆塞导出文件',
          defaultPath: '雪-全文-2024-05-01.txt',
          filters: [{ name: 'TXT', extensions: ['txt'] }],
          canCreateDirectories: true,
        },
      },
      { op: 'plugin:fs|write_file', args: { path: '/home/w/雪.txt', contents: Buffer.from('\ufeff雪').toString('base64') } },
    ]);
  });

  it('writes nothing when the writer cancels', async () => {
    setCurrentLanguage('en');
    const calls = installHost(null);
    expect(await saveExportFile('map', new Uint8Array([1]), 'image/png')).toEqual({ status: 'cancelled', method: 'native' });
    expect(calls.map((call) => call.op)).toEqual(['plugin:dialog|save']);
    expect(calls[0]!.args).toMatchObject({ title: 'Save Tamsel export', filters: [{ name: 'BIN', extensions: ['bin'] }] });
  });

  it('rejects with the host error when the write fails', async () => {
    installHost('/ro/x.md', { ok: false, error: '无法写入文件：Permission denied' });
    await expect(saveExportText('x.md', '# x\n', 'text/markdown;charset=utf-8')).rejects.toBe('无法写入文件：Permission denied');
  });
});

describe('outside the desktop shell', () => {
  it('starts a download of the bytes under the file name and releases the URL later', async () => {
    vi.useFakeTimers();
    const created: Blob[] = [];
    const createObjectURL = vi.fn((blob: Blob) => (created.push(blob), 'blob:export'));
    const revokeObjectURL = vi.fn();
    Object.assign(URL, { createObjectURL, revokeObjectURL });
    const clicks: { href: string; download: string }[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push({ href: this.href, download: this.download });
    });

    const result = await saveExportText('雪-塔姆塞备份-2024-05-01.json', '{}', 'application/json;charset=utf-8');
    expect(result).toEqual({ status: 'started', method: 'browser' });
    expect(clicks).toEqual([{ href: 'blob:export', download: '雪-塔姆塞备份-2024-05-01.json' }]);
    expect(created[0]!.type).toBe('application/json;charset=utf-8');
    expect(document.querySelectorAll('a').length).toBe(0);
    expect(revokeObjectURL).not.toHaveBeenCalled();
    vi.advanceTimersByTime(2000);
    expect(revokeObjectURL).toHaveBeenCalledWith('blob:export');
  });
});

describe('file names', () => {
  it.each([
    ['a.TXT', 'txt'],
    ['雪-全文-2024-05-01.docx', 'docx'],
    ['no-dot', 'bin'],
    ['ends-with.', 'bin'],
    ['a.tar.gz', 'gz'],
  ])('%s has the extension %s', (name, extension) => {
    expect(fileExtension(name)).toBe(extension);
  });

  it('caps a long name at 255 bytes without splitting a character, keeping its extension', () => {
    const long = '雪'.repeat(100) + '-全文-2024-05-01.txt';
    const capped = capFileName(long);
    expect(utf8Length(capped)).toBeLessThanOrEqual(255);
    expect(capped.endsWith('.txt')).toBe(true);
    expect(capped.startsWith('雪'.repeat(83))).toBe(true);
    const emoji = capFileName('🌼'.repeat(70) + '.md');
    expect(utf8Length(emoji)).toBe(63 * 4 + 3);
    expect(capFileName('short.md')).toBe('short.md');
  });

  it('proposes the capped name in the dialog', async () => {
    const calls = installHost(null);
    await saveExportText('长'.repeat(200) + '.txt', '', 'text/plain;charset=utf-8');
    expect(utf8Length(calls[0]!.args.defaultPath as string)).toBeLessThanOrEqual(255);
  });
});
