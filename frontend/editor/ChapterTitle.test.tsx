import { act } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { waitFor } from '@testing-library/react';
import { click, render, type Rendered } from '../testing/domTesting';
import { ChapterTitle, TITLE_MAX_LENGTH } from './ChapterTitle';

let view: Rendered;
afterEach(() => view?.unmount());

function type(input: HTMLInputElement, value: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
  act(() => {
    setter?.call(input, value);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

function key(input: HTMLInputElement, name: string) {
  act(() => {
    input.dispatchEvent(new KeyboardEvent('keydown', { key: name, bubbles: true }));
  });
}

function open(onRename = vi.fn(async () => {}), title = '第一章') {
  view = render(<ChapterTitle title={title} shortStoryMode={false} resetKey="n:c" onRename={onRename} />);
  click(view.container.querySelector('button'));
  const input = view.container.querySelector('input.tamsel-editor-title') as HTMLInputElement;
  return { input, onRename };
}

describe('renaming the title in place', () => {
  it('opens an input of at most 120 characters labelled 章节名称', () => {
    const { input } = open();
    expect(input.maxLength).toBe(TITLE_MAX_LENGTH);
    expect(input.getAttribute('aria-label')).toBe('章节名称');
    expect(input.value).toBe('第一章');
  });

  it('refuses a title of spaces and keeps the input open', () => {
    const { input, onRename } = open();
    type(input, '   ');
    key(input, 'Enter');
    expect(view.container.textContent).toContain('标题不能为空。');
    expect(onRename).not.toHaveBeenCalled();
    type(input, '新');
    expect(view.container.textContent).not.toContain('标题不能为空。');
  });

  it('an unchanged title closes the input without a save; Escape cancels', () => {
    const { input, onRename } = open();
    type(input, ' 第一章 ');
    key(input, 'Enter');
    expect(view.container.querySelector('input')).toBeNull();
    expect(onRename).not.toHaveBeenCalled();
    click(view.container.querySelector('button'));
    const again = view.container.querySelector('input') as HTMLInputElement;
    type(again, '别的');
    key(again, 'Escape');
    expect(view.container.querySelector('input')).toBeNull();
  });

  it('saves the trimmed title; a failure keeps the input open with its message', async () => {
    const onRename = vi.fn(async (title: string) => {
      if (title === '坏名字') throw new Error('名字重复了');
    });
    const { input } = open(onRename);
    type(input, '坏名字');
    key(input, 'Enter');
    await waitFor(() => expect(view.container.textContent).toContain('名字重复了'));
    type(input, '  第二章 雨夜  ');
    key(input, 'Enter');
    await waitFor(() => expect(view.container.querySelector('input')).toBeNull());
    expect(onRename).toHaveBeenLastCalledWith('第二章 雨夜');
    expect(view.container.querySelector('input')).toBeNull();
  });

  it('Enter during an input-method composition commits once the composition ends', async () => {
    const { input, onRename } = open();
    act(() => {
      input.dispatchEvent(new CompositionEvent('compositionstart', { bubbles: true }));
    });
    type(input, '雨夜');
    act(() => {
      input.dispatchEvent(new FocusEvent('focusout', { bubbles: true }));
    });
    expect(onRename).not.toHaveBeenCalled();
    act(() => {
      input.dispatchEvent(new CompositionEvent('compositionend', { bubbles: true }));
    });
    await waitFor(() => expect(onRename).toHaveBeenCalledWith('雨夜'));
  });
});
