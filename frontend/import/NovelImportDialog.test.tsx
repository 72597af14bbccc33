import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { waitFor } from '@testing-library/react';
import { byName, click, fire, press, render, typeInto, type Rendered } from '../testing/domTesting';
import { useLibraryStore, type ImportPreviewInput } from '../store';
import { NovelImportDialog } from './NovelImportDialog';
import { ROWS_PER_PAGE } from '../ui/listWindow';

let rendered: Rendered | null = null;
const importNovel = vi.fn(async (_preview: ImportPreviewInput, _onProgress?: (stored: number, total: number) => void) => 'novel-new');
const initial = useLibraryStore.getState();

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  importNovel.mockReset().mockResolvedValue('novel-new');
  useLibraryStore.setState({ ...initial, importNovel });
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
});

const dialog = () => document.querySelector<HTMLElement>('[role="dialog"][aria-label="导入已有小说"]');
const input = () => document.querySelector<HTMLInputElement>('[data-manuscript-input]')!;

function show() {
  const onClose = vi.fn();
  const onImported = vi.fn();
  rendered = render(<NovelImportDialog open onClose={onClose} onImported={onImported} />);
  return { onClose, onImported };
}

/** Chooses a file as the file chooser would hand it over. */
async function choose(file: File) {
  Object.defineProperty(input(), 'files', { value: [file], configurable: true });
  act(() => {
    input().dispatchEvent(new Event('change', { bubbles: true }));
  });
  // The file is read; then its preview, or why it cannot be read, shows.
  const shown = () => document.querySelector<HTMLElement>('[role="dialog"]')!;
  await waitFor(() => expect(shown().querySelector('[role="alert"]') ?? shown().querySelector('[data-import-facts]')?.textContent?.startsWith(file.name)).toBeTruthy());
}

const manuscript = ['长夜', '', '第一章 雨夜', '雨下了一整夜。', '第二章 回家', '她回家了。', '第三章 出城', '辰时出城。'].join('\n');
function textFile(text: string, name = '长夜.txt'): File {
  const file = new File([text], name, { type: 'text/plain' });
  // jsdom's files cannot be read as bytes; the web view's can.
  const bytes = new TextEncoder().encode(text);
  Object.defineProperty(file, 'arrayBuffer', { value: async () => bytes.buffer, configurable: true });
  return file;
}
const rows = () => [...dialog()!.querySelectorAll<HTMLElement>('[data-import-chapter]')];

describe('the import dialog', () => {
  it('shows the preview of a chosen file with its facts and excerpts', async () => {
    show();
    await choose(textFile(manuscript));
    expect(dialog()!.querySelector('[data-import-facts]')?.textContent).toBe('长夜.txtTXT0 卷3/3 章17 字');
    expect(rows().map((row) => row.querySelector('p')?.textContent)).toEqual(['雨下了一整夜。', '她回家了。', '辰时出城。']);
    expect(byName(rows()[0]!, '合并到上一章')).toBeUndefined();
    expect(input().value).toBe('');
  });

  it('imports the corrected preview: a renamed work, an unticked chapter, a merge', async () => {
    const { onImported } = show();
    await choose(textFile(manuscript));
    typeInto(dialog()!.querySelector('label input'), '  雨夜  ');
    click(rows()[1]!.querySelector('input[type="checkbox"]'));
    expect(rows()[1]!.querySelector<HTMLInputElement>('input[type="text"]')?.disabled).toBe(true);
    click(byName(rows()[2]!, '合并到上一章'));
    expect(rows()).toHaveLength(2);
    click(byName(dialog()!, '确认导入'));
    await waitFor(() => expect(onImported).toHaveBeenCalledTimes(1));
    const handed = importNovel.mock.calls[0]![0];
    expect(handed.name).toBe('雨夜');
    expect(handed.chapters.map((chapter) => [chapter.title, chapter.included, chapter.content])).toEqual([
      ['第一章 雨夜', true, '<p>雨下了一整夜。</p><p>辰时出城。</p>'],
      ['第二章 回家', false, '<p>她回家了。</p>'],
    ]);
    expect(onImported).toHaveBeenCalledTimes(1);
  });

  it('cannot import with a blank name or no ticked chapter', async () => {
    show();
    await choose(textFile(manuscript));
    const confirm = () => byName(dialog()!, '确认导入') as HTMLButtonElement;
    typeInto(dialog()!.querySelector('label input'), '   ');
    expect(confirm().disabled).toBe(true);
    typeInto(dialog()!.querySelector('label input'), '长夜');
    for (const row of rows()) click(row.querySelector('input[type="checkbox"]'));
    expect(confirm().disabled).toBe(true);
    click(byName(dialog()!, '全部保留'));
    expect(confirm().disabled).toBe(false);
  });

  it('a file that cannot be read shows why and drops the preview shown before', async () => {
    show();
    await choose(textFile(manuscript));
    await choose(textFile('正文', '长夜.doc'));
    expect(dialog()!.querySelector('[role="alert"]')?.textContent).toBe('请选择 .txt、.md 或 .docx 文件，暂不支持旧版 .doc。');
    expect(rows()).toHaveLength(0);
    expect(byName(dialog()!, '选择小说文件，或拖到这里支持 .txt、.md、.docx，最大 20MB；暂不支持旧版 .doc')).toBeDefined();
  });

  it.each([
    ['zh-CN', ['正在保存章节 0/3…', '正在保存章节 2/3…', '3 章已保存，正在打开作品…'], '导入进度'],
    ['en', ['Saving chapters: 0 of 3…', 'Saving chapters: 2 of 3…', '3 chapters saved. Opening the work…'], 'Import progress'],
  ] as const)('shows the save progress while importing (%s)', async (language, texts, label) => {
    setCurrentLanguage(language);
    let report!: (stored: number, total: number) => void;
    let finish!: (id: string) => void;
    importNovel.mockImplementationOnce((_preview, onProgress) => {
      report = onProgress!;
      return new Promise((resolve) => (finish = resolve));
    });
    const { onImported } = show();
    const panel = () => document.querySelector<HTMLElement>('[role="dialog"]')!;
    await choose(textFile(manuscript));
    click(byName(panel(), language === 'en' ? 'Import' : '确认导入'));
    const progress = () => panel().querySelector('[data-import-progress]');
    await waitFor(() => expect(progress()).not.toBeNull());
    const bar = () => progress()?.querySelector('[role="progressbar"]');
    const seen = [progress()?.textContent];
    expect(bar()?.getAttribute('aria-label')).toBe(label);
    act(() => report(2, 3));
    seen.push(progress()?.textContent);
    expect(bar()?.getAttribute('aria-valuenow')).toBe('2');
    act(() => report(3, 3));
    seen.push(progress()?.textContent);
    expect(seen).toEqual(texts);
    await act(async () => finish('novel-new'));
    expect(onImported).toHaveBeenCalledTimes(1);
  });

  it('a failed import shows the message and keeps the preview to try again', async () => {
    show();
    importNovel.mockRejectedValueOnce(new Error('')).mockRejectedValueOnce(new Error('第九章写入失败'));
    await choose(textFile(manuscript));
    click(byName(dialog()!, '确认导入'));
    await waitFor(() => expect(dialog()!.querySelector('[role="alert"]')?.textContent).toBe('导入失败，原有作品没有受到影响。'));
    click(byName(dialog()!, '确认导入'));
    await waitFor(() => expect(dialog()!.querySelector('[role="alert"]')?.textContent).toBe('第九章写入失败'));
    expect(rows()).toHaveLength(3);
  });

  it('draws a long preview a page at a time as the writer scrolls', async () => {
    const watched: { callback: IntersectionObserverCallback; observer: IntersectionObserver }[] = [];
    vi.stubGlobal(
      'IntersectionObserver',
      class {
        constructor(callback: IntersectionObserverCallback) {
          watched.push({ callback, observer: this as unknown as IntersectionObserver });
        }
        observe() {}
        disconnect() {}
      },
    );
    try {
      show();
      const chapters = Array.from({ length: ROWS_PER_PAGE + 10 }, (_, index) => `第${index + 1}章\n正文${index + 1}。`);
      await choose(textFile(chapters.join('\n')));
      expect(rows()).toHaveLength(ROWS_PER_PAGE);
      expect(dialog()!.querySelector('[data-import-facts]')?.textContent).toContain(`${ROWS_PER_PAGE + 10}/${ROWS_PER_PAGE + 10} 章`);
      const { callback, observer } = watched.at(-1)!;
      act(() => callback([{ isIntersecting: true } as IntersectionObserverEntry], observer));
      expect(rows()).toHaveLength(ROWS_PER_PAGE + 10);
      expect(rows().at(-1)!.querySelector('p')?.textContent).toBe(`正文${ROWS_PER_PAGE + 10}。`);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('cannot be closed while a file is being read; a dropped file is read', async () => {
    const { onClose } = show();
    let release: (bytes: ArrayBuffer) => void = () => {};
    const slow = textFile(manuscript);
    const bytes = await slow.arrayBuffer();
    Object.defineProperty(slow, 'arrayBuffer', { value: () => new Promise<ArrayBuffer>((resolve) => (release = resolve)) });
    const area = byName(dialog()!, '选择小说文件，或拖到这里支持 .txt、.md、.docx，最大 20MB；暂不支持旧版 .doc')!;
    fire(area, 'dragover', { dataTransfer: { files: [] } });
    expect(area.className).toContain('border-saffel-400');
    fire(area, 'drop', { dataTransfer: { files: [slow] } });
    await waitFor(() => expect(dialog()!.textContent).toContain('正在识别书名、分卷和章节…'));
    press('Escape');
    fire(dialog()!.parentElement, 'pointerdown');
    expect((byName(dialog()!, '取消') as HTMLButtonElement).disabled).toBe(true);
    expect(onClose).not.toHaveBeenCalled();
    release(bytes);
    await waitFor(() => expect(rows()).toHaveLength(3));
    press('Escape');
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
