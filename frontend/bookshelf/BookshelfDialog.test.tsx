import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import type { LibrarySummary } from '../model/records';
import { BookshelfDialog } from './BookshelfDialog';
import { waitFor } from '@testing-library/react';
import { answerAppDialog, appDialogMessage, byName, click, fire, press, render, typeInto, type Rendered } from '../testing/domTesting';
import { useLibraryStore } from '../store';
import { testNovel } from '../testing/testRecords';

const novel = testNovel;

const summary = (novelId: string, chapterCount: number): LibrarySummary => ({
  novelId,
  chapterCount,
  totalWords: 12345,
  lastEditedAt: new Date().toISOString(),
  recentChapterId: null,
  recentChapterTitle: '第一章',
});

let rendered: Rendered | null = null;
const actions = {
  selectNovel: vi.fn(async () => {}),
  addNovel: vi.fn(async () => {}),
  renameNovel: vi.fn(async () => {}),
  setNovelCover: vi.fn(async () => {}),
  deleteNovel: vi.fn(async () => {}),
  deleteInspirationCard: vi.fn(async () => {}),
  refreshLibrarySummaries: vi.fn(async () => {}),
  updateBookshelfPreferences: vi.fn(async () => {}),
};
const initial = useLibraryStore.getState();

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  localStorage.clear();
  for (const action of Object.values(actions)) action.mockReset().mockResolvedValue(undefined);
  useLibraryStore.setState({
    ...initial,
    ...actions,
    novels: [novel('novel-a', 'ABC'), novel('novel-b', '雪中', { coverImage: 'https://example.com/cover.jpg' })],
    currentNovelId: 'novel-a',
    librarySummaries: { 'novel-a': summary('novel-a', 3) },
    inspirationCards: [
      { id: 'inspiration-1', title: '灯', content: '夜里的灯', createdAt: '2024-01-01T00:00:00.000Z', updatedAt: '2024-01-01T00:00:00.000Z' },
    ],
  });
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  vi.restoreAllMocks();
});

const dialog = () => document.querySelector('[role="dialog"][aria-label="我的书架"]');

function show(props: Partial<Parameters<typeof BookshelfDialog>[0]> = {}) {
  const onClose = vi.fn();
  rendered = render(<BookshelfDialog open onClose={onClose} {...props} />);
  return onClose;
}

describe('opening and closing', () => {
  it('refreshes the summaries on opening and ignores a failure', async () => {
    actions.refreshLibrarySummaries.mockRejectedValue(new Error('offline'));
    show();
    await waitFor(() => expect(actions.refreshLibrarySummaries).toHaveBeenCalled());
    expect(appDialogMessage()).toBeNull();
    expect(dialog()).not.toBeNull();
  });

  it.each([
    ['ordinary', false, 1],
    ['entry', true, 0],
  ])('%s mode: Escape and a press on the backdrop close it %i time(s)', (_mode, entryMode, closes) => {
    const onClose = show({ entryMode });
    press('Escape');
    const backdrop = dialog()?.parentElement;
    fire(backdrop, 'pointerdown');
    expect(onClose).toHaveBeenCalledTimes(closes * 2);
  });

  it('entry mode greets the writer, has no close button, and closes once a work is opened', async () => {
    const onClose = show({ entryMode: true });
    expect(document.querySelector('[data-bookshelf-entry-mode="true"]')).not.toBeNull();
    expect(dialog()?.textContent).toContain('欢迎回来，今天想写哪一本？');
    expect(byName(document.body, '关闭书架')).toBeUndefined();
    click(byName(document.body, '打开小说“雪中”'));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(actions.selectNovel).toHaveBeenCalledWith('novel-b');
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('opening the open work does not switch, and a failed switch leaves the bookshelf open with a message', async () => {
    const onClose = show();
    click(byName(document.body, '继续写作'));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(actions.selectNovel).not.toHaveBeenCalled();
    expect(onClose).toHaveBeenCalledTimes(1);
    actions.selectNovel.mockRejectedValue(new Error(''));
    click(byName(document.body, '打开小说“雪中”'));
    await waitFor(() => expect(appDialogMessage()).toBe('操作失败，请稍后重试。'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('the search text survives closing and opening again', () => {
    const onClose = vi.fn();
    rendered = render(<BookshelfDialog open onClose={onClose} />);
    typeInto(document.querySelector('input[type="search"]'), 'abc');
    expect(document.querySelectorAll('[data-work-card]')).toHaveLength(1);
    rendered.rerender(<BookshelfDialog open={false} onClose={onClose} />);
    expect(dialog()).toBeNull();
    rendered.rerender(<BookshelfDialog open onClose={onClose} />);
    expect((document.querySelector('input[type="search"]') as HTMLInputElement).value).toBe('abc');
    expect(document.querySelectorAll('[data-work-card]')).toHaveLength(1);
  });
});

describe('work cards', () => {
  it('a cover that is not an image data URL is never loaded: the placeholder shows instead', () => {
    show();
    const card = document.querySelector('[data-work-card="novel-b"]');
    expect(card?.querySelector('img')).toBeNull();
    expect(card?.querySelector('[data-book-cover="placeholder"]')?.textContent).toContain('雪中');
  });

  it('shows counts in compact notation, the recent chapter and the current badge', () => {
    show();
    const card = document.querySelector('[data-work-card="novel-a"]');
    expect(card?.textContent).toContain('3 章');
    expect(card?.textContent).toContain('1.2万 字');
    expect(card?.textContent).toContain('最近：第一章');
    expect(card?.textContent).toContain('正在写');
    const other = document.querySelector('[data-work-card="novel-b"]');
    expect(other?.textContent).toContain('0 章');
    expect(other?.textContent).toContain('还没有章节内容');
  });

  it('pinning saves the work in front of the pins and keeps the sort mode', async () => {
    useLibraryStore.setState({ bookshelfPreferences: { pinnedNovelIds: ['novel-a'], sortMode: 'name' } });
    show();
    click(byName(document.body, '置顶小说'));
    await waitFor(() => expect(actions.updateBookshelfPreferences).toHaveBeenCalledWith({ pinnedNovelIds: ['novel-b', 'novel-a'], sortMode: 'name' }));
  });

  it('a failed sort choice shows its message', async () => {
    actions.updateBookshelfPreferences.mockRejectedValue({});
    show();
    typeInto(document.querySelector('select'), 'created');
    await waitFor(() => expect(appDialogMessage()).toBe('排序设置保存失败。'));
    expect(actions.updateBookshelfPreferences).toHaveBeenCalledWith({ pinnedNovelIds: [], sortMode: 'created' });
    expect(appDialogMessage()).toBe('排序设置保存失败。');
  });

  it('the menu closes on a press outside it; only one menu is open', () => {
    show();
    click(byName(document.body, '“ABC”更多操作'));
    click(byName(document.body, '“雪中”更多操作'));
    expect(document.querySelectorAll('[role="menu"]')).toHaveLength(1);
    fire(document.querySelector('header'), 'pointerdown');
    expect(document.querySelectorAll('[role="menu"]')).toHaveLength(0);
  });

  it('a cover source over 12 MiB is refused before decoding, and the menu stays open', async () => {
    show();
    click(byName(document.body, '“ABC”更多操作'));
    click(byName(document.body, '上传封面'));
    const input = document.querySelector<HTMLInputElement>('[data-cover-input]');
    const big = new File([new Uint8Array(12 * 1024 * 1024 + 1)], 'big.png', { type: 'image/png' });
    Object.defineProperty(input, 'files', { value: [big], configurable: true });
    fire(input, 'change');
    await waitFor(() => expect(appDialogMessage()).toBe('原图不能超过 12MB。'));
    expect(actions.setNovelCover).not.toHaveBeenCalled();
    expect(document.querySelectorAll('[role="menu"]')).toHaveLength(1);
  });

  it('a small PNG of 268 megapixels is refused by its size before it is decoded', async () => {
    show();
    click(byName(document.body, '“ABC”更多操作'));
    click(byName(document.body, '上传封面'));
    const input = document.querySelector<HTMLInputElement>('[data-cover-input]');
    // The signature and a header of 16,384 × 16,384 pixels; a decoder would fail on the missing pixels.
    const header = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52, 0, 0, 0x40, 0, 0, 0, 0x40, 0, 8, 6, 0, 0, 0];
    const huge = new File([new Uint8Array([...header, 0, 0, 0, 0])], 'huge.png', { type: 'image/png' });
    Object.defineProperty(input, 'files', { value: [huge], configurable: true });
    fire(input, 'change');
    await vi.waitFor(() =>
      expect(appDialogMessage()).toBe('这张图片有 16,384 × 16,384 像素，太大了，无法处理。请换一张不超过 5000 万像素的图片，或先把它缩小。'),
    );
    expect(actions.setNovelCover).not.toHaveBeenCalled();
  });

  it('a file that is not an image gives the general cover message', async () => {
    show();
    click(byName(document.body, '“ABC”更多操作'));
    click(byName(document.body, '上传封面'));
    const input = document.querySelector<HTMLInputElement>('[data-cover-input]');
    Object.defineProperty(input, 'files', { value: [new File(['x'], 'a.txt', { type: 'text/plain' })], configurable: true });
    fire(input, 'change');
    await waitFor(() => expect(appDialogMessage()).toBe('封面处理失败，请换一张 JPG、PNG 或 WebP 图片。'));
    // The chooser is reset after each choice, so the same file can be chosen again.
    expect(input?.value).toBe('');
    answerAppDialog(true);
    expect(appDialogMessage()).toBeNull();
    fire(input, 'change');
    await waitFor(() => expect(appDialogMessage()).toBe('封面处理失败，请换一张 JPG、PNG 或 WebP 图片。'));
  });
});

describe('name dialog', () => {
  it('a blank name shows the error and calls nothing; the store refusal shows in the dialog', async () => {
    show();
    click(byName(document.body, '“ABC”更多操作'));
    click(byName(document.body, '重命名'));
    const field = document.querySelector<HTMLInputElement>('[aria-label="重命名作品"] input');
    expect(field?.value).toBe('ABC');
    typeInto(field, '   ');
    press('Enter', field!);
    expect(document.querySelector('[aria-label="重命名作品"]')?.textContent).toContain('请输入小说名。');
    expect(actions.renameNovel).not.toHaveBeenCalled();

    actions.renameNovel.mockRejectedValue(new Error('已经有一本同名小说了。'));
    typeInto(field, ' 雪中 ');
    click(byName(document.body, '确认'));
    await waitFor(() => expect(document.querySelector('[aria-label="重命名作品"] [role="alert"]')?.textContent).toBe('已经有一本同名小说了。'));
    expect(actions.renameNovel).toHaveBeenCalledWith('novel-a', '雪中');
    expect(document.querySelector('[aria-label="重命名作品"] [role="alert"]')?.textContent).toBe('已经有一本同名小说了。');
  });

  it('a new work is created with the trimmed name; dialog and bookshelf close', async () => {
    const onClose = show();
    click(byName(document.body, '新建小说'));
    const field = document.querySelector<HTMLInputElement>('[aria-label="新建小说"] input');
    expect(field?.value).toBe('未命名小说');
    typeInto(field, '  长夜 ');
    click(byName(document.body, '确认'));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(actions.addNovel).toHaveBeenCalledWith('长夜', 'novel');
    expect(document.querySelector('[aria-label="新建小说"]')).toBeNull();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('Escape closes the name dialog first, then the bookshelf', () => {
    const onClose = show();
    click(byName(document.body, '新建小说'));
    press('Escape');
    expect(document.querySelector('[aria-label="新建小说"][role="dialog"]')).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    press('Escape');
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe('deleting a work', () => {
  it('the delete button works only for the exact name, case included; outer spaces do not matter', async () => {
    show();
    click(byName(document.body, '“ABC”更多操作'));
    click(byName(document.body, '删除小说'));
    const box = document.querySelector('[aria-label="删除“ABC”"]');
    expect(box?.textContent).toContain('将删除这部小说、3 个章节、分卷和创作资料。网页版无法撤销。');
    const field = box?.querySelector('input');
    const button = byName(box!, '确认删除') as HTMLButtonElement;
    for (const typed of ['abc', 'A BC', '']) {
      typeInto(field, typed);
      expect(button.disabled).toBe(true);
      press('Enter', field!);
    }
    expect(actions.deleteNovel).not.toHaveBeenCalled();
    typeInto(field, '  ABC ');
    expect(button.disabled).toBe(false);
    press('Enter', field!);
    await waitFor(() => expect(actions.refreshLibrarySummaries).toHaveBeenCalledTimes(2));
    expect(actions.deleteNovel).toHaveBeenCalledWith('novel-a');
    expect(document.querySelector('[aria-label="删除“ABC”"]')).toBeNull();
    expect(actions.refreshLibrarySummaries).toHaveBeenCalledTimes(2);
  });

  it('the only work warns that a blank novel takes its place', () => {
    useLibraryStore.setState({ novels: [novel('novel-a', 'ABC')] });
    show();
    click(byName(document.body, '“ABC”更多操作'));
    click(byName(document.body, '删除小说'));
    expect(document.body.textContent).toContain('删除后会自动建立一本空白小说。');
  });
});

describe('tabs and inspiration cards', () => {
  it('short stories get their own tab only when offered; the long-form count leaves them out', () => {
    useLibraryStore.setState({ novels: [novel('novel-a', 'ABC'), novel('novel-s', '短', { projectType: 'shortStory' })] });
    show();
    expect(byName(document.body, '长篇书架 1')).toBeDefined();
    expect(byName(document.body, '短篇书架 1')).toBeUndefined();
    expect(document.querySelectorAll('[data-work-card]')).toHaveLength(2);
    rendered?.unmount();
    show({ creatorLabEnabled: true });
    click(byName(document.body, '短篇书架 1'));
    expect([...document.querySelectorAll('[data-work-card]')].map((card) => card.getAttribute('data-work-card'))).toEqual(['novel-s']);
    expect(byName(document.body, '新建短篇')).toBeDefined();
  });

  it('a card opens the card editor through the window event and closes the bookshelf', () => {
    const seen: unknown[] = [];
    const listener = (event: Event) => seen.push((event as CustomEvent).detail);
    window.addEventListener('tamsel-open-inspiration-card', listener);
    const onClose = show();
    click(byName(document.body, '灵感卡 1'));
    click(document.querySelector('[data-inspiration-card="inspiration-1"] button'));
    click(byName(document.body, '记录灵感'));
    window.removeEventListener('tamsel-open-inspiration-card', listener);
    expect(seen).toEqual([{ cardId: 'inspiration-1' }, { cardId: null }]);
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('deleting a card asks first and runs only on agreement', async () => {
    show();
    click(byName(document.body, '灵感卡 1'));
    click(byName(document.body, '删除灵感卡'));
    expect(appDialogMessage()).toBe('确定删除灵感卡“灯”吗？');
    answerAppDialog(false);
    await waitFor(() => expect(appDialogMessage()).toBeNull());
    expect(actions.deleteInspirationCard).not.toHaveBeenCalled();
    click(byName(document.body, '删除灵感卡'));
    await waitFor(() => expect(appDialogMessage()).not.toBeNull());
    answerAppDialog(true);
    await waitFor(() => expect(actions.deleteInspirationCard).toHaveBeenCalledWith('inspiration-1'));
  });

  it('an empty search result has no create button', () => {
    show();
    typeInto(document.querySelector('input[type="search"]'), 'zzz');
    expect(document.body.textContent).toContain('没有找到这个作品');
    expect(byName(document.body, '新建第一个作品')).toBeUndefined();
  });
});
