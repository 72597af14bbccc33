// The chapter history dialog over the page's library store (local-storage repository in jsdom).
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { emptyLibraryState, LIBRARY_STORAGE_KEY, writeLibraryDocument } from '../storage/libraryDocument';
import { waitFor } from '@testing-library/react';
import { answerAppDialog, appDialogMessage, byName, click, render, type Rendered } from '../testing/domTesting';
import { FakeStorage } from '../testing/testStorage';
import { chapter, novel } from '../testing/testStore';
import { useLibraryStore } from '../store';
import { createChapterHistory, type ChapterHistory } from './chapterHistory';
import { ChapterHistoryDialog } from './ChapterHistoryDialog';
import { deviceHistoryBackend } from './deviceHistory';

let view: Rendered;
let history: ChapterHistory;
const onClose = vi.fn();

beforeAll(async () => {
  writeLibraryDocument(
    {
      ...emptyLibraryState(),
      novels: [novel('n1', '雨夜')],
      chapters: [chapter('a', 'n1', 0, null, '<p>今天的正文。</p>'), chapter('b', 'n1', 1, null, '<p>第二章。</p>')],
      currentNovelId: 'n1',
      currentChapterIds: { n1: 'a' },
    },
    LIBRARY_STORAGE_KEY,
    window.localStorage,
  );
  await useLibraryStore.getState().initialize();
  const storage = new FakeStorage();
  history = createChapterHistory({ backend: () => deviceHistoryBackend({ storage: () => storage, openDatabase: async () => null }) });
  await history.saveManualVersion({ ...useLibraryStore.getState().chapters[0]!, content: '<p>昨天的正文。</p>' });
  await history.saveDeletedChapterSnapshot({ ...chapter('gone', 'n1', 2, null, '<p>删掉的一章。</p>'), title: '删掉的一章' });
});

afterEach(() => {
  view?.unmount();
  onClose.mockReset();
});

const dialog = () => document.querySelector('[role="dialog"][aria-label="章节历史与恢复"]') as HTMLElement;

describe('the chapter history dialog', () => {
  it('lists the open chapter\'s versions and the deleted chapters, each tab with its count, and previews the first', async () => {
    view = render(<ChapterHistoryDialog open onClose={onClose} chapterId="a" novelId="n1" history={history} />);
    await waitFor(() => expect(byName(dialog(), '当前章节 1')).toBeDefined());
    expect(byName(dialog(), '最近删除 1')).toBeDefined();
    expect(dialog().querySelector('[data-history-preview]')?.textContent).toBe('昨天的正文。');
    click(byName(dialog(), '最近删除 1'));
    expect(dialog().querySelector('[data-history-preview]')?.textContent).toBe('删掉的一章。');
    expect(byName(dialog(), '恢复章节')).toBeDefined();
  });

  it('saves a version now and selects it', async () => {
    view = render(<ChapterHistoryDialog open onClose={onClose} chapterId="a" novelId="n1" history={history} />);
    await waitFor(() => expect(byName(dialog(), '当前章节 1')).toBeDefined());
    click(byName(dialog(), '立即保存版本'));
    await waitFor(() => expect(byName(dialog(), '当前章节 2')).toBeDefined());
    expect(dialog().querySelector('[data-history-preview]')?.textContent).toBe('今天的正文。');
    expect(dialog().querySelector('[aria-current="true"]')?.textContent).toContain('手动保存');
  });

  it('restores a version only after the writer agrees, then closes', async () => {
    view = render(<ChapterHistoryDialog open onClose={onClose} chapterId="a" novelId="n1" history={history} />);
    await waitFor(() => expect(dialog().querySelectorAll('[data-history-list] button').length).toBeGreaterThan(0));
    const older = [...dialog().querySelectorAll('[data-history-list] button')].at(-1) as HTMLElement;
    click(older);
    click(byName(dialog(), '恢复此版本'));
    await waitFor(() => expect(appDialogMessage()).toBe('恢复后会替换当前章节的标题和正文，当前内容会先自动备份。继续吗？'));
    answerAppDialog(false);
    await waitFor(() => expect(appDialogMessage()).toBeNull());
    expect(onClose).not.toHaveBeenCalled();
    click(byName(dialog(), '恢复此版本'));
    await waitFor(() => expect(appDialogMessage()).not.toBeNull());
    answerAppDialog(true);
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(useLibraryStore.getState().chapters[0]?.content).toBe('<p>昨天的正文。</p>');
    expect(onClose).toHaveBeenCalled();
  });

  it('previews and copies a version as written: a line per paragraph, the heading on its own line', async () => {
    const writeText = vi.fn(async (_text: string) => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const chapterB = useLibraryStore.getState().chapters[1]!;
    await history.saveManualVersion({ ...chapterB, content: '<h2>楔子：雨</h2><p>那年深秋，</p><p>弟弟指着<br>天边。</p>' });
    view = render(<ChapterHistoryDialog open onClose={onClose} chapterId="b" novelId="n1" history={history} />);
    const written = '楔子：雨\n\n那年深秋，\n\n弟弟指着\n天边。';
    await waitFor(() => expect(dialog().querySelector('[data-history-preview]')?.textContent).toBe(written));
    click(byName(dialog(), '复制全文'));
    await waitFor(() => expect(byName(dialog(), '已复制')).toBeDefined());
    expect(writeText).toHaveBeenCalledWith(written);
    expect(byName(dialog(), '已复制')).toBeDefined();
  });
});
