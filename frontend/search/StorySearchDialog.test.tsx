// The story search dialog over the page's library store (local-storage repository in jsdom).
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { REVEAL_SEARCH_MATCH_EVENT } from '../editor/editorEvents';
import { emptyLibraryState, LIBRARY_STORAGE_KEY, writeLibraryDocument } from '../storage/libraryDocument';
import { byName, click, render, typeInto, type Rendered } from '../testing/domTesting';
import { chapter, novel } from '../testing/testStore';
import { useLibraryStore } from '../store';
import { StorySearchDialog } from './StorySearchDialog';

let view: Rendered;
const onClose = vi.fn();

beforeAll(async () => {
  writeLibraryDocument(
    {
      ...emptyLibraryState(),
      novels: [novel('n1', '雨夜'), novel('n2', '晴天')],
      chapters: [
        chapter('a', 'n1', 0, null, '<p>旧钥匙在抽屉里。</p>'),
        chapter('b', 'n1', 1, null, '<p>苏晴拿走了 Old Key。</p>'),
        chapter('c', 'n2', 0, null, '<p>另一本书。</p>'),
      ],
      currentNovelId: 'n1',
      currentChapterIds: { n1: 'a' },
    },
    LIBRARY_STORAGE_KEY,
    window.localStorage,
  );
  await useLibraryStore.getState().initialize();
});

afterEach(() => {
  view?.unmount();
  onClose.mockReset();
  vi.useRealTimers();
});

const field = () => view.container.querySelector('#story-search-keyword') as HTMLInputElement | null;
const cards = () => [...view.container.querySelectorAll('[data-search-result]')].map((card) => card.getAttribute('data-search-result'));

describe('the story search dialog', () => {
  it('shows the introduction, then the found chapters with their count, and keeps the query while closed', () => {
    view = render(<StorySearchDialog open onClose={onClose} />);
    expect(view.container.textContent).toContain('雨夜 · 共 2 章');
    expect(view.container.textContent).toContain('前面的细节，都可以找回来');
    typeInto(field(), ' old  key ');
    expect(view.container.textContent).toContain('找到 1 个相关章节');
    expect(cards()).toEqual(['b']);
    expect(view.container.querySelector('[data-search-result] mark')?.textContent).toBe('Old');
    typeInto(field(), '没有的词');
    expect(view.container.textContent).toContain('没有找到“没有的词”');

    typeInto(field(), '钥匙');
    view.rerender(<StorySearchDialog open={false} onClose={onClose} />);
    view.rerender(<StorySearchDialog open onClose={onClose} />);
    expect(field()?.value).toBe('钥匙');
    expect(view.container.textContent).toContain('当前章节');
  });

  it('opens a found chapter, closes, and asks the editor for the match 100 ms later with the query as typed', async () => {
    vi.useFakeTimers();
    const revealed: unknown[] = [];
    const listener = (event: Event) => revealed.push((event as CustomEvent).detail);
    window.addEventListener(REVEAL_SEARCH_MATCH_EVENT, listener);
    const selecting = vi.spyOn(useLibraryStore.getState(), 'selectChapter');
    view = render(<StorySearchDialog open onClose={onClose} />);
    typeInto(field(), ' 苏晴 ');
    click(byName(view.container, '打开这一章'));
    // The dialog goes on once the chapter is open: after the store's selection, not after a time.
    await act(() => selecting.mock.results[0]?.value);
    selecting.mockRestore();
    expect(useLibraryStore.getState().currentChapterId).toBe('b');
    expect(onClose).toHaveBeenCalled();
    vi.advanceTimersByTime(99);
    expect(revealed).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(revealed).toEqual([{ chapterId: 'b', query: ' 苏晴 ' }]);
    window.removeEventListener(REVEAL_SEARCH_MATCH_EVENT, listener);
  });

  it('empties the query when another novel was opened while it was closed', async () => {
    view = render(<StorySearchDialog open onClose={onClose} />);
    typeInto(field(), '钥匙');
    view.rerender(<StorySearchDialog open={false} onClose={onClose} />);
    await act(() => useLibraryStore.getState().selectNovel('n2'));
    view.rerender(<StorySearchDialog open onClose={onClose} />);
    expect(field()?.value).toBe('');
    expect(view.container.textContent).toContain('晴天 · 共 1 章');
  });
});
