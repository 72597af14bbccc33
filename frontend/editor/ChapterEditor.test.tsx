// The editor pane over the page's library store (local-storage repository in jsdom).
import type { Editor } from '@tiptap/core';
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { waitFor } from '@testing-library/react';
import { click, render, type Rendered } from '../testing/domTesting';
import { useLibraryStore } from '../store';
import { chapter, novel } from '../testing/testStore';
import { emptyLibraryState, LIBRARY_STORAGE_KEY, writeLibraryDocument } from '../storage/libraryDocument';
import { ChapterEditor } from './ChapterEditor';
import { FORMAT_TOOLBAR_COLLAPSED_KEY } from './editorPreferences';
import { WORD_COUNT_QUIET_MS } from './wordCount';

let view: Rendered;

beforeAll(async () => {
  const reviewed = { ...chapter('b', 'n1', 1, null, '<p>短</p>'), review: { totalScore: 88, oneLine: '节奏很好' } };
  writeLibraryDocument({
    ...emptyLibraryState(),
    novels: [novel('n1', '雨夜')],
    chapters: [chapter('a', 'n1', 0, null, '<p>\u3000\u3000她推开门。</p><p>雨停了。</p>'), reviewed],
    currentNovelId: 'n1',
    currentChapterIds: { n1: 'a' },
    paragraphIndentByNovel: { n1: true },
  }, LIBRARY_STORAGE_KEY, window.localStorage);
  await useLibraryStore.getState().initialize();
});

afterEach(() => view?.unmount());

const byText = (text: string) =>
  [...view.container.querySelectorAll('button')].find((button) => button.textContent?.includes(text)) as HTMLButtonElement | undefined;
const byLabel = (label: string) => view.container.querySelector(`[aria-label="${label}"]`) as HTMLElement | null;

describe('the chapter editor pane', () => {
  it('shows the open chapter with its title, count and the indent class of the novel', () => {
    view = render(<ChapterEditor />);
    expect(view.container.querySelector('.tamsel-editor')?.textContent).toBe('\u3000\u3000她推开门。雨停了。');
    expect(view.container.querySelector('.tamsel-editor-heading')?.textContent).toBe('a');
    expect(view.container.textContent).toContain('字数：9');
    expect(view.container.textContent).toContain('字数：');
    expect(view.container.querySelector('.tamsel-paragraph-indent .tamsel-editor')).not.toBeNull();
  });

  it('offers to clean a manual indent while the indent setting is on, in one step', async () => {
    view = render(<ChapterEditor />);
    expect(view.container.textContent).toContain('检测到本章有 1 段使用了手动段首空格，可能出现双重缩进。');
    // The cleaning is done within the click; a wait would let the desk's first focus run, which
    // measures the caret jsdom cannot lay out.
    click(byText('整理本章'));
    expect(view.container.querySelector('.tamsel-editor')?.textContent).toBe('她推开门。雨停了。');
    expect(view.container.textContent).not.toContain('检测到本章');
  });

  it('collapsing the toolbar hides the save status and review button, and is remembered', () => {
    view = render(<ChapterEditor />);
    expect(view.container.querySelector('#writing-editor-format-toolbar')).not.toBeNull();
    click(byLabel('收起格式工具栏'));
    expect(view.container.querySelector('#writing-editor-format-toolbar')).toBeNull();
    expect(byText('AI 章节评分')).toBeUndefined();
    expect(window.localStorage.getItem(FORMAT_TOOLBAR_COLLAPSED_KEY)).toBe('collapsed');
    view.unmount();
    view = render(<ChapterEditor />);
    const expand = byLabel('展开格式工具栏');
    expect(expand?.getAttribute('aria-controls')).toBe('writing-editor-format-toolbar');
    click(expand);
    expect(window.localStorage.getItem(FORMAT_TOOLBAR_COLLAPSED_KEY)).toBe('expanded');
  });

  it('the review button needs 100 words unless the chapter has a review', async () => {
    view = render(<ChapterEditor />);
    expect(byText('AI 章节评分')?.disabled).toBe(true);
    await act(async () => {
      await useLibraryStore.getState().selectChapter('b');
    });
    const review = byText('查看评分 88');
    expect(review?.disabled).toBe(false);
    let opened = 0;
    const onOpen = () => {
      opened += 1;
    };
    window.addEventListener('tamsel-open-review', onOpen);
    click(review);
    await waitFor(() => expect(opened).toBe(1));
    window.removeEventListener('tamsel-open-review', onOpen);
    expect(opened).toBe(1);
  });

  it('counts what was typed once the writer pauses, not in the frame of the key', async () => {
    // Last: the typed text reaches the store when the pane goes.
    view = render(<ChapterEditor />);
    const surface = view.container.querySelector('.ProseMirror') as (HTMLElement & { editor?: Editor }) | null;
    const shown = () => Number(/字数：(\d+)/.exec(view.container.textContent ?? '')?.[1]);
    const before = shown();
    act(() => {
      const editor = surface?.editor;
      editor?.commands.insertContentAt(editor.state.doc.content.size, '风起了');
    });
    expect(shown()).toBe(before);
    await act(() => new Promise((resolve) => setTimeout(resolve, WORD_COUNT_QUIET_MS + 50)));
    expect(shown()).toBe(before + 3);
  });
});
