import { act, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { ChapterManagerDialog } from '../directory/ChapterManagerDialog';
import { answerAppDialog, appDialogMessage, byName, click, press, render, type Rendered } from '../testing/domTesting';
import { alertDialog, confirmDialog } from './appDialogs';
import { DialogHeader } from './DialogHeader';
import { ModalDialog } from './ModalDialog';
import { SmallDialog } from './SmallDialog';

let rendered: Rendered | null = null;
beforeEach(() => setCurrentLanguage('zh-CN'));
afterEach(() => {
  rendered?.unmount();
  rendered = null;
});

const dialogNamed = (label: string) => document.querySelector<HTMLElement>(`[role="dialog"][aria-label="${label}"]`);

/** A desk button, and a dialog over it with a name box opened from inside. */
function Desk({ onClose }: { onClose: () => void }) {
  const [inner, setInner] = useState(false);
  return (
    <>
      <button type="button">书桌按钮</button>
      <ModalDialog label="外层" onClose={onClose} backdropClassName="" panelClassName="">
        <button type="button">第一个</button>
        <button type="button" onClick={() => setInner(true)}>
          打开内层
        </button>
      </ModalDialog>
      {inner && (
        <SmallDialog label="内层" onDismiss={() => setInner(false)}>
          <input autoFocus aria-label="名称" />
          <button type="button">确认</button>
        </SmallDialog>
      )}
    </>
  );
}

describe('modal dialogs', () => {
  it('take the focus, wrap Tab inside, bring back focus that lands behind, and Escape closes only the topmost', () => {
    const onClose = vi.fn();
    rendered = render(<Desk onClose={onClose} />);
    const outer = dialogNamed('外层')!;
    expect(document.activeElement).toBe(outer);

    // Tab from the last element goes round to the first (the browser moves the focus in between).
    (byName(outer, '打开内层') as HTMLElement).focus();
    press('Tab');
    expect(document.activeElement?.textContent).toBe('第一个');
    byName(document.body, '书桌按钮')!.focus();
    expect(outer.contains(document.activeElement)).toBe(true);

    // A press on a button focuses it in the browser.
    byName(outer, '打开内层')!.focus();
    click(byName(outer, '打开内层'));
    const inner = dialogNamed('内层')!;
    expect(document.activeElement).toBe(inner.querySelector('input'));
    press('Tab', byName(inner, '确认')!);
    press('Tab', inner.querySelector('input')!);
    // Shift+Tab from the first field goes round to the last button.
    document.activeElement?.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab', shiftKey: true, bubbles: true, cancelable: true }));
    expect(document.activeElement).toBe(byName(inner, '确认'));
    // Focus moved into the outer dialog while the inner one is open is brought back.
    (byName(outer, '第一个') as HTMLElement).focus();
    expect(inner.contains(document.activeElement)).toBe(true);

    press('Escape');
    expect(dialogNamed('内层')).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    // The focus is back where it was before the inner dialog opened.
    expect(document.activeElement?.textContent).toBe('打开内层');
    press('Escape');
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('a dialog without a close action ignores Escape and presses outside; composition keeps Escape', () => {
    rendered = render(
      <ModalDialog label="入口" backdropClassName="" panelClassName="">
        <button type="button">选择</button>
      </ModalDialog>,
    );
    press('Escape');
    expect(dialogNamed('入口')).not.toBeNull();
    const onClose = vi.fn();
    rendered.rerender(
      <ModalDialog label="入口" onClose={onClose} backdropClassName="" panelClassName="">
        <button type="button">选择</button>
      </ModalDialog>,
    );
    dialogNamed('入口')!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', isComposing: true, bubbles: true }));
    expect(onClose).not.toHaveBeenCalled();
  });

  it('the chapter manager closes on Escape, but Escape in its rename field ends only the renaming', async () => {
    const { useLibraryStore } = await import('../store');
    const { testChapter, testNovel } = await import('../testing/testRecords');
    useLibraryStore.setState({ novels: [testNovel('novel-a', 'ABC')], currentNovelId: 'novel-a', chapters: [testChapter('A', '章A', null, 0)], volumes: [] });
    const onClose = vi.fn();
    rendered = render(<ChapterManagerDialog open onClose={onClose} />);
    click(byName(document.body, '重命名'));
    press('Escape');
    expect(document.querySelector('[data-manager-row="A"] input')).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    press('Escape');
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe('the dialog header', () => {
  it('names the dialog by its heading, and its close button is labelled, has the label as its tooltip and does nothing while disabled', () => {
    const onClose = vi.fn();
    const header = (disabled: boolean) => (
      <ModalDialog labelledBy="heading" backdropClassName="" panelClassName="">
        <DialogHeader title="标题" titleId="heading" subtitle="副标题" actions={<button type="button">保存</button>} close={{ label: '关闭', onClose, disabled }} />
      </ModalDialog>
    );
    rendered = render(header(true));
    const dialog = document.querySelector<HTMLElement>('[role="dialog"][aria-labelledby="heading"]')!;
    expect(document.getElementById('heading')?.textContent).toBe('标题');
    const close = byName(dialog, '关闭')!;
    expect(close.title).toBe('关闭');
    click(close);
    expect(onClose).not.toHaveBeenCalled();
    rendered.rerender(header(false));
    // The dialog's own controls come before the close button.
    expect([...dialog.querySelectorAll('button')].map((button) => button.getAttribute('aria-label') ?? button.textContent)).toEqual(['保存', '关闭']);
    click(byName(dialog, '关闭'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe('the app dialogs', () => {
  it('are titled 塔姆塞, show one request at a time in order, and answer as the writer chose', async () => {
    rendered = render(<button type="button">书桌</button>);
    let first!: Promise<boolean>, second!: Promise<void>, third!: Promise<boolean>;
    act(() => {
      first = confirmDialog('删除这一章？');
      second = alertDialog('已完成。');
      third = confirmDialog('再问一次？');
    });
    const box = dialogNamed('塔姆塞');
    expect(box?.textContent).toContain('塔姆塞');
    expect(appDialogMessage()).toBe('删除这一章？');
    // The agreeing button has the focus, as in the system's own box.
    expect(document.activeElement?.textContent).toBe('确定');
    answerAppDialog(false);
    await expect(first).resolves.toBe(false);
    expect(appDialogMessage()).toBe('已完成。');
    expect(dialogNamed('塔姆塞')?.querySelectorAll('button')).toHaveLength(1);
    answerAppDialog(true);
    await expect(second).resolves.toBeUndefined();
    expect(appDialogMessage()).toBe('再问一次？');
    press('Escape');
    await expect(third).resolves.toBe(false);
    expect(appDialogMessage()).toBeNull();
  });

  it('speak the interface language', () => {
    setCurrentLanguage('en');
    rendered = render(null);
    act(() => void confirmDialog('Delete?'));
    const buttons = [...dialogNamed('塔姆塞')!.querySelectorAll('button')].map((button) => button.textContent);
    expect(buttons).toEqual(['Cancel', 'OK']);
  });
});
