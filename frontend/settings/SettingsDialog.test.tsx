import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { settingsExports, type SaveOutcome } from '../export/settingsExports';
import { setCurrentLanguage } from '../i18n/language';
import { useLibraryStore } from '../store';
import { waitFor } from '@testing-library/react';
import { byName, click, fire, press, render, typeInto, type Rendered } from '../testing/domTesting';
import { testNovel } from '../testing/testRecords';
import { renderSettingsDialog, setSettingsDialogOpen, settingsDialog as dialog } from '../testing/settingsDialog';
import { ExportBlock } from './ExportBlock';
import { isSheetLayout } from './sheetLayout';

let rendered: Rendered | null = null;
const initial = useLibraryStore.getState();
const updateParagraphIndent = vi.fn(async (_novelId: string, _enabled: boolean) => {});

const headings = () => [...document.querySelectorAll('[data-settings-sections] h3')].map((heading) => heading.textContent);
const field = (id: string) => document.getElementById(id) as HTMLInputElement;
const message = (kind: 'success' | 'error') => dialog().querySelector(`[data-message="${kind}"]`)?.textContent ?? null;
const exportButtons = () => [...dialog().querySelectorAll<HTMLButtonElement>('[data-export]')];

function setWindow(width: number, height: number) {
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: width });
  Object.defineProperty(window, 'innerHeight', { configurable: true, value: height });
}

function show(onClose = vi.fn()) {
  rendered = renderSettingsDialog(onClose).rendered;
  return onClose;
}

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  localStorage.clear();
  setWindow(1200, 800);
  updateParagraphIndent.mockReset().mockResolvedValue(undefined);
  useLibraryStore.setState({
    ...initial,
    novels: [testNovel('novel-a', '雪夜'), testNovel('novel-b', '雨巷')],
    currentNovelId: 'novel-a',
    paragraphIndentByNovel: {},
    writingRecords: [],
    dailyWordGoal: 500,
    monthlyWordGoal: 15000,
    updateParagraphIndent,
  });
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  vi.restoreAllMocks();
});

describe('the settings dialog', () => {
  it('draws nothing while closed, and its sections in order when open', () => {
    rendered = renderSettingsDialog(vi.fn(), false).rendered;
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    rendered.unmount();
    show();
    expect(dialog().getAttribute('aria-labelledby')).toBe('settings-dialog-title');
    expect(headings()).toEqual(['界面语言', '界面主题', '正文字体', '写作与排版', '写作目标', '存储与备份', 'AI 模型与 API']);
    // Outside the desktop app the library is in the browser's storage.
    expect(dialog().textContent).toContain('当前在浏览器中运行');
  });

  it('closes on Escape, the close button and a press on the backdrop, never on a press inside the panel', () => {
    const onClose = show();
    fire(dialog(), 'pointerdown');
    expect(onClose).not.toHaveBeenCalled();
    press('Escape');
    click(byName(dialog(), '关闭设置'));
    fire(dialog().parentElement, 'pointerdown');
    expect(onClose).toHaveBeenCalledTimes(3);
  });

  it.each([
    [1200, 800, false],
    [699, 800, true],
    [700, 680, false],
    [980, 1634, true],
    [980, 1600, false],
  ])('a %i × %i window shows it as a bottom sheet: %s', (width, height, sheet) => {
    expect(isSheetLayout(width, height)).toBe(sheet);
    setWindow(width, height);
    show();
    expect(dialog().parentElement?.dataset.settingsLayout).toBe(sheet ? 'sheet' : 'panel');
    rendered?.unmount();
    rendered = null;
  });

  it('switches the language at once and remembers it on the device', () => {
    show();
    const chinese = byName(dialog(), '中文')!;
    expect(chinese.getAttribute('aria-pressed')).toBe('true');
    click(byName(dialog(), 'English'));
    expect(localStorage.getItem('tamsel-language')).toBe('en');
    expect(headings()[0]).toBe('Language');
    expect(byName(dialog(), 'English')?.getAttribute('aria-pressed')).toBe('true');
  });

  it('keeps the chosen theme and font after closing', () => {
    show();
    click(dialog().querySelector('[data-theme-card="matcha"]'));
    click(dialog().querySelector('[data-font-card="wenkai"]'));
    expect(dialog().querySelector('[data-theme-card="matcha"]')?.getAttribute('aria-pressed')).toBe('true');
    expect(dialog().querySelector('[data-font-card="wenkai"]')?.getAttribute('aria-pressed')).toBe('true');
    setSettingsDialogOpen(rendered!, false);
    expect(document.documentElement.dataset.theme).toBe('matcha');
    expect([localStorage.getItem('tamsel-interface-theme'), localStorage.getItem('tamsel-editor-font-v1')]).toEqual(['matcha', 'wenkai']);
  });
});

describe('the writing goals', () => {
  it('refuses goals out of range or not whole before anything is saved', async () => {
    const updateWritingGoals = vi.fn(async () => {});
    useLibraryStore.setState({ updateWritingGoals });
    show();
    for (const [daily, monthly, error] of [
      ['99', '15000', '每日目标请输入 100～50,000 之间的整数。'],
      ['1500.5', '15000', '每日目标请输入 100～50,000 之间的整数。'],
      ['', '15000', '每日目标请输入 100～50,000 之间的整数。'],
      ['200', '999', '每月目标请输入 1,000～2,000,000 之间的整数。'],
    ]) {
      typeInto(field('daily-word-goal'), daily!);
      typeInto(field('monthly-word-goal'), monthly!);
      click(byName(dialog(), '保存写作目标'));
      await waitFor(() => expect(message('error')).toBe(error));
    }
    expect(updateWritingGoals).not.toHaveBeenCalled();
  });

  it('saves through the store; the saved message outlives the reset that the new goals cause', async () => {
    show();
    expect([field('daily-word-goal').value, field('monthly-word-goal').value]).toEqual(['500', '15000']);
    typeInto(field('daily-word-goal'), '50000');
    typeInto(field('monthly-word-goal'), '1000');
    click(byName(dialog(), '保存写作目标'));
    await waitFor(() => expect(message('success')).toBe('写作目标已保存，悬浮助手会立即同步。'));
    expect([useLibraryStore.getState().dailyWordGoal, useLibraryStore.getState().monthlyWordGoal]).toEqual([50000, 1000]);
    expect([field('daily-word-goal').value, field('monthly-word-goal').value]).toEqual(['50000', '1000']);
  });

  it('says so when the save fails', async () => {
    useLibraryStore.setState({ updateWritingGoals: vi.fn(async () => Promise.reject(new Error('磁盘已满'))) });
    show();
    click(byName(dialog(), '保存写作目标'));
    await waitFor(() => expect(message('error')).toBe('写作目标保存失败，请再试一次。'));
  });

  it('shows today and the month written, and drops unsaved text when the language changes', () => {
    const now = new Date();
    const pad = (value: number) => String(value).padStart(2, '0');
    const today = `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
    const other = `${today.slice(0, 8)}${today.endsWith('-01') ? '02' : '01'}`;
    useLibraryStore.setState({
      writingRecords: [
        { id: `writing-${today}`, date: today, words: 1234, minutes: 3 },
        { id: `writing-${other}`, date: other, words: 2000, minutes: 0 },
      ],
    });
    show();
    expect(dialog().textContent).toContain('今天已写 1,234 字');
    expect(dialog().textContent).toContain('本月已写 3,234 字');
    typeInto(field('daily-word-goal'), '800');
    click(byName(dialog(), 'English'));
    expect(field('daily-word-goal').value).toBe('500');
  });
});

describe('the paragraph display of the current novel', () => {
  it('switches the indent of the current novel in the Chinese interface, and shows a failed save', async () => {
    show();
    const toggle = dialog().querySelector<HTMLButtonElement>('[role="switch"]')!;
    expect(toggle.getAttribute('aria-checked')).toBe('false');
    expect(dialog().textContent).toContain('当前小说：雪夜');
    click(toggle);
    await waitFor(() => expect(updateParagraphIndent).toHaveBeenCalledWith('novel-a', true));

    updateParagraphIndent.mockRejectedValueOnce('');
    click(toggle);
    await waitFor(() => expect(message('error')).toBe('首行缩进设置保存失败，请再试一次。'));
    updateParagraphIndent.mockRejectedValueOnce(new Error('数据库已锁定'));
    click(toggle);
    await waitFor(() => expect(message('error')).toBe('数据库已锁定'));
    click(toggle);
    await waitFor(() => expect(updateParagraphIndent).toHaveBeenCalledTimes(4));
    expect(message('error')).toBeNull();
  });

  it('offers the two paragraph styles in the English interface; pressing the chosen one saves it again', async () => {
    setCurrentLanguage('en');
    localStorage.setItem('tamsel-language', 'en');
    useLibraryStore.setState({ paragraphIndentByNovel: { 'novel-a': true } });
    show();
    const manuscript = byName(dialog(), 'Book / ManuscriptUses a 0.5-inch first-line indent with no inserted spaces.')!;
    expect(manuscript.getAttribute('aria-pressed')).toBe('true');
    click(manuscript);
    await waitFor(() => expect(updateParagraphIndent).toHaveBeenCalledWith('novel-a', true));
  });
});

describe('the export block', () => {
  const outcome = (status: SaveOutcome['status'], method: SaveOutcome['method']): SaveOutcome => ({ status, method });

  it.each([
    ['text', '导出全文 TXT', outcome('cancelled', 'native'), '已取消保存，没有写入文件。'],
    ['word', '导出 Word (.docx)', outcome('saved', 'native'), '文件已保存到你选择的位置。'],
    ['markdown', '导出 Markdown', outcome('started', 'browser'), '浏览器已开始下载文件，请在下载列表中确认。'],
  ] as const)('%s: shows the answer on the green line', async (kind, label, answer, text) => {
    const exported = vi.spyOn(settingsExports, kind).mockResolvedValue(answer);
    show();
    click(byName(dialog(), label));
    await waitFor(() => expect(message('success')).toBe(text));
    expect(exported).toHaveBeenCalledTimes(1);
    expect(message('success')).toBe(text);
  });

  it('disables every export while one runs, and shows a failure on the red line', async () => {
    let fail: (error: unknown) => void = () => {};
    vi.spyOn(settingsExports, 'backup').mockImplementation(() => new Promise((_, reject) => (fail = reject)));
    show();
    click(byName(dialog(), '完整备份 JSON'));
    await waitFor(() => expect(exportButtons().every((button) => button.disabled)).toBe(true));
    fail(new Error(''));
    await waitFor(() => expect(message('error')).toBe('导出失败，请稍后再试。'));
    expect(exportButtons().every((button) => !button.disabled)).toBe(true);
  });

  it('without a current novel, disables the novel exports and the paragraph controls', () => {
    useLibraryStore.setState({ currentNovelId: null });
    show();
    const [all, ...novelButtons] = [exportButtons().at(-1)!, ...exportButtons().slice(0, -1)];
    expect(novelButtons.map((button) => button.disabled)).toEqual([true, true, true, true]);
    expect(all.disabled).toBe(false);
    expect(dialog().querySelector<HTMLButtonElement>('[role="switch"]')?.disabled).toBe(true);
    expect(dialog().textContent).toContain('当前小说：—');
    expect(dialog().querySelector('[data-export-block]')?.textContent).toContain('没有找到当前小说。 · 下载一份独立于云端的副本');
  });

  it('without any novel, disables the backup of all works', () => {
    useLibraryStore.setState({ novels: [], currentNovelId: null });
    show();
    expect(exportButtons().every((button) => button.disabled)).toBe(true);
  });

  it('leaves the Markdown button out when it is not offered, the others keeping their order', () => {
    rendered = render(<ExportBlock resetKey={1} markdownEnabled={false} />);
    expect([...document.querySelectorAll<HTMLElement>('[data-export]')].map((button) => button.dataset.export)).toEqual(['text', 'word', 'backup', 'all']);
  });
});
