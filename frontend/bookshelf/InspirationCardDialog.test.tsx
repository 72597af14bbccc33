import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { waitFor } from '@testing-library/react';
import { answerAppDialog, appDialogMessage, byName, click, press, render, typeInto, type Rendered } from '../testing/domTesting';
import type { InspirationCard } from '../model/records';
import { useLibraryStore } from '../store';
import { InspirationCardDialog } from './InspirationCardDialog';

const stored: InspirationCard = { id: 'inspiration-1', title: '灯', content: '夜里的灯', createdAt: '2024-01-01T00:00:00.000Z', updatedAt: '2024-01-01T00:00:00.000Z' };
const initial = useLibraryStore.getState();
const saveInspirationCard = vi.fn();
const deleteInspirationCard = vi.fn();
let rendered: Rendered | null = null;

beforeEach(() => {
  setCurrentLanguage('zh-CN');
  saveInspirationCard.mockReset();
  deleteInspirationCard.mockReset().mockResolvedValue(undefined);
  useLibraryStore.setState({ ...initial, inspirationCards: [stored], saveInspirationCard, deleteInspirationCard });
});
afterEach(() => {
  rendered?.unmount();
  rendered = null;
  vi.restoreAllMocks();
});

const dialog = () => document.querySelector<HTMLElement>('[role="dialog"][aria-label="灵感卡编辑器"]');
const note = () => dialog()?.querySelector('textarea');
const title = () => dialog()?.querySelector('input');

/** Enter with Ctrl (or Cmd) in the note. */
function saveKey(modifier: 'ctrlKey' | 'metaKey' = 'ctrlKey') {
  act(() => {
    note()!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', [modifier]: true, bubbles: true }));
  });
}

function show(request: string) {
  const onClose = vi.fn();
  rendered = render(<InspirationCardDialog request={request} onClose={onClose} />);
  return onClose;
}

describe('the inspiration card dialog', () => {
  it('stores a new card once when Ctrl+Enter comes twice, and stays open on Escape while it saves', async () => {
    let finish: (card: InspirationCard) => void = () => {};
    saveInspirationCard.mockImplementation(() => new Promise((resolve) => (finish = resolve)));
    const onClose = show('new');
    typeInto(note(), '雨夜里的旧车站');
    saveKey();
    saveKey();
    press('Escape', note()!);
    await waitFor(() => expect(saveInspirationCard).toHaveBeenCalledTimes(1));
    expect(saveInspirationCard).toHaveBeenCalledWith({ id: undefined, title: '', content: '雨夜里的旧车站' });
    expect(onClose).not.toHaveBeenCalled();
    finish({ ...stored, id: 'inspiration-2', title: '雨夜里的旧车站', content: '雨夜里的旧车站' });
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    // A press that arrives after the save but before the dialog has gone stores nothing more.
    saveKey();
    await waitFor(() => expect(saveInspirationCard).toHaveBeenCalledTimes(1));
  });

  it('refuses a card whose title and note are both blank', async () => {
    show('new');
    typeInto(note(), '   ');
    expect((byName(dialog()!, '保存灵感') as HTMLButtonElement).disabled).toBe(true);
    saveKey('metaKey');
    await waitFor(() => expect(dialog()?.textContent).toContain('先写下一点灵感吧。'));
    expect(saveInspirationCard).not.toHaveBeenCalled();
  });

  it('opens the id of a deleted card as a new card', () => {
    show('inspiration-gone');
    expect(dialog()?.textContent).toContain('记下灵感');
    expect(byName(dialog()!, '删除')).toBeUndefined();
    expect(title()?.value).toBe('');
  });

  it('keeps the typed text and shows the failure, or the general message when it has none', async () => {
    show(stored.id);
    expect(title()?.value).toBe('灯');
    typeInto(note(), '夜里的灯，还亮着');
    saveInspirationCard.mockRejectedValueOnce(new Error('灵感卡已达到 1000 张的上限，请先删除不再需要的灵感卡。'));
    click(byName(dialog()!, '保存灵感'));
    await waitFor(() => expect(dialog()?.textContent).toContain('灵感卡已达到 1000 张的上限'));
    saveInspirationCard.mockRejectedValueOnce(new Error(''));
    click(byName(dialog()!, '保存灵感'));
    await waitFor(() => expect(dialog()?.textContent).toContain('灵感卡保存失败，请重试。'));
    expect(note()?.value).toBe('夜里的灯，还亮着');
  });

  it('asks before closing a changed card and stays open when the writer declines', async () => {
    const onClose = show(stored.id);
    click(byName(dialog()!, '取消'));
    await waitFor(() => expect([appDialogMessage(), onClose.mock.calls.length]).toEqual([null, 1]));
    typeInto(title(), '灯塔');
    click(byName(dialog()!, '关闭'));
    await waitFor(() => expect(appDialogMessage()).toBe('这张灵感卡还没有保存，确定关闭吗？'));
    answerAppDialog(false);
    await waitFor(() => expect(appDialogMessage()).toBeNull());
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(dialog()).not.toBeNull();
  });
});
