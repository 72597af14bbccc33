// The sidebar and bookshelf over the real library store (the local-storage repository under jsdom).
import { act } from 'react';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { readLibraryDocument } from '../storage/libraryDocument';
import { waitFor } from '@testing-library/react';
import { answerAppDialog, appDialogMessage, byName, click, fire, press, render, typeInto } from '../testing/domTesting';
import { useLibraryStore } from '../store';
import { UNFILED_KEY } from './buckets';
import { DirectorySidebar } from './DirectorySidebar';

const state = () => useLibraryStore.getState();
const order = () => state().chapters.map((chapter) => [chapter.title, chapter.volumeId === null ? null : 'volume', chapter.position]);

beforeAll(async () => {
  localStorage.clear();
  setCurrentLanguage('zh-CN');
  await act(() => state().initialize());
});
beforeEach(() => {
  vi.restoreAllMocks();
});

async function renameInBookshelf(from: string, to: string): Promise<string> {
  click(byName(document.body, '打开书架'));
  click(byName(document.body, `“${from}”更多操作`));
  click(byName(document.querySelector('[role="menu"]')!, '重命名'));
  const field = document.querySelector<HTMLInputElement>('[aria-label="重命名作品"] input');
  typeInto(field, to);
  press('Enter', field!);
  // The work takes the new name and the dialog closes, or the dialog says why it cannot.
  const renamed = () => !state().novels.some((novel) => novel.name === from) && !document.querySelector('[aria-label="重命名作品"]');
  await waitFor(() => expect(Boolean(document.querySelector('[aria-label="重命名作品"] [role="alert"]')) || renamed()).toBe(true));
  const error = document.querySelector('[aria-label="重命名作品"] [role="alert"]')?.textContent ?? '';
  press('Escape');
  press('Escape');
  return error;
}

describe('the sidebar over the real store', () => {
  it('starts with one novel and its first chapter', () => {
    const view = render(<DirectorySidebar />);
    expect(state().novels.map((novel) => novel.name)).toEqual(['我的小说']);
    expect(document.querySelector('[data-chapter-row]')?.textContent).toContain('第一章：未命名');
    view.unmount();
  });

  it('names are refused in any letter case, but a work may change its own case', async () => {
    const view = render(<DirectorySidebar />);
    click(byName(document.body, '新建小说'));
    const field = document.querySelector<HTMLInputElement>('input[aria-label="新建小说"]');
    typeInto(field, 'ABC');
    press('Enter', field!);
    await waitFor(() => expect(state().novels.map((novel) => novel.name)).toEqual(['我的小说', 'ABC']));
    // The naming dialog closes after the store has the work; the next one is a dialog of its own.
    await waitFor(() => expect(document.querySelector('input[aria-label="新建小说"]')).toBeNull());

    click(byName(document.body, '新建小说'));
    typeInto(document.querySelector('input[aria-label="新建小说"]'), 'abc');
    press('Enter', document.querySelector('input[aria-label="新建小说"]')!);
    await waitFor(() => expect(document.querySelector('[role="alert"]')?.textContent).toBe('已经有一本同名小说了。'));
    click(byName(document.body, '取消'));

    expect(await renameInBookshelf('ABC', '我的小说')).toBe('已经有一本同名小说了。');
    expect(await renameInBookshelf('ABC', 'abc')).toBe('');
    expect(state().novels.map((novel) => novel.name)).toEqual(['我的小说', 'abc']);
    view.unmount();
  });

  it('adds a volume, drops a chapter into it, and the stored order follows', async () => {
    const view = render(<DirectorySidebar />);
    click(byName(document.body, '新建一章'));
    await waitFor(() => expect(document.querySelectorAll('[data-chapter-row]')).toHaveLength(2));
    click(byName(document.body, '新建一章'));
    await waitFor(() => expect(document.querySelectorAll('[data-chapter-row]')).toHaveLength(3));
    click(byName(document.body, '新建分卷'));
    const field = document.querySelector<HTMLInputElement>('input[placeholder="例如：第一卷 初见"]');
    typeInto(field, '第一卷');
    press('Enter', field!);
    await waitFor(() => expect(state().volumes).toHaveLength(1));
    expect(order()).toEqual([
      ['第一章：未命名', null, 0],
      ['第二章：未命名', null, 1],
      ['第三章：未命名', null, 2],
    ]);
    const volumeId = state().volumes[0]?.id ?? '';

    const transfer = { setData: () => {}, effectAllowed: '', dropEffect: '' };
    const handle = byName(document.body, '拖动“第二章：未命名”', '[role="button"]');
    fire(handle, 'dragstart', { dataTransfer: transfer });
    const zone = document.querySelector(`[data-drop-volume="${volumeId}"][data-drop-index="0"]`);
    fire(zone, 'dragover', { dataTransfer: transfer });
    fire(zone, 'drop', { dataTransfer: transfer });
    await waitFor(() =>
      expect(order()).toEqual([
        ['第一章：未命名', null, 0],
        ['第三章：未命名', null, 1],
        ['第二章：未命名', 'volume', 2],
      ]),
    );
    expect(document.body.textContent).toContain('目录已保存');

    // Downward inside the unfiled bucket: the first chapter onto the zone after the last one.
    fire(byName(document.body, '拖动“第一章：未命名”', '[role="button"]'), 'dragstart', { dataTransfer: transfer });
    const last = document.querySelector(`[data-drop-volume="${UNFILED_KEY}"][data-drop-index="2"]`);
    fire(last, 'dragover', { dataTransfer: transfer });
    fire(last, 'drop', { dataTransfer: transfer });
    await waitFor(() => expect(order().map(([title]) => title)).toEqual(['第三章：未命名', '第一章：未命名', '第二章：未命名']));

    const stored = readLibraryDocument();
    const storedOrder = stored.chapters
      .filter((chapter) => chapter.novelId === state().currentNovelId)
      .sort((a, b) => a.position - b.position)
      .map((chapter) => [chapter.title, chapter.volumeId]);
    expect(storedOrder).toEqual([
      ['第三章：未命名', null],
      ['第一章：未命名', null],
      ['第二章：未命名', volumeId],
    ]);
    view.unmount();
  });

  it('deleting a volume keeps its chapters, now unfiled', async () => {
    const view = render(<DirectorySidebar />);
    click(byName(document.body, '“第一卷”分卷菜单'));
    click(byName(document.querySelector('[role="menu"]')!, '删除分卷'));
    await waitFor(() => expect(appDialogMessage()).toBe('删除分卷“第一卷”？其中 1 个章节会保留，并自动移到“未分卷”。'));
    answerAppDialog(true);
    await waitFor(() => expect(state().volumes).toEqual([]));
    expect(order().map(([, volume]) => volume)).toEqual([null, null, null]);
    view.unmount();
  });

  it('deleting every work through the bookshelf leaves one blank 我的小说', async () => {
    const view = render(<DirectorySidebar />);
    for (const name of ['abc', '我的小说']) {
      click(byName(document.body, '打开书架'));
      click(byName(document.body, `“${name}”更多操作`));
      click(byName(document.querySelector('[role="menu"]')!, '删除小说'));
      const field = document.querySelector<HTMLInputElement>(`[aria-label="删除“${name}”"] input`);
      typeInto(field, name);
      press('Enter', field!);
      await waitFor(() => expect(document.querySelector(`[aria-label="删除“${name}”"]`)).toBeNull());
      press('Escape');
    }
    expect(state().novels.map((novel) => novel.name)).toEqual(['我的小说']);
    expect(state().chapters.map((chapter) => chapter.title)).toEqual(['第一章：未命名']);
    view.unmount();
  });
});
