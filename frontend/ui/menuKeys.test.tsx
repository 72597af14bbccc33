import { act, useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { byName, click, fire, press, render, type Rendered } from '../testing/domTesting';
import { menuEntry, useMenuKeys } from './menuKeys';

let rendered: Rendered | null = null;
afterEach(() => {
  rendered?.unmount();
  rendered = null;
});

/** A menu button with three entries (the second disabled), a list and a last entry, and a button after it. */
function Menu({ onChoose = () => {} }: { onChoose?: (entry: string) => void }) {
  const [open, setOpen] = useState(false);
  const toggle = () => setOpen((was) => !was);
  const menu = useMenuKeys({ open, onOpen: toggle, onClose: toggle });
  const choose = (entry: string) => () => {
    setOpen(false);
    onChoose(entry);
  };
  return (
    <>
      <button type="button" aria-label="更多" {...menu.buttonProps} onClick={toggle} />
      {open && (
        <div {...menu.menuProps}>
          <button type="button" {...menuEntry} onClick={choose('重命名')}>
            重命名
          </button>
          <button type="button" {...menuEntry} disabled>
            上移
          </button>
          <select aria-label="分卷" tabIndex={-1} defaultValue="a">
            <option value="a">未分卷</option>
            <option value="b">第一卷</option>
          </select>
          <button type="button" {...menuEntry} onClick={choose('删除')}>
            删除
          </button>
        </div>
      )}
      <button type="button">下一个</button>
    </>
  );
}

const focus = (name: string) => act(() => byName(document.body, name)!.focus());
const focusedName = () => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent;
const menuShown = () => document.querySelector('[role="menu"]') !== null;

describe('a menu at the keyboard', () => {
  it('opens on its first entry and walks the entries that are not disabled, round the ends', () => {
    rendered = render(<Menu />);
    click(byName(document.body, '更多'));
    expect(focusedName()).toBe('重命名');
    const walked = ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowUp', 'End', 'Home', 'ArrowUp'].map((key) => {
      press(key);
      return focusedName();
    });
    expect(walked).toEqual(['分卷', '删除', '重命名', '删除', '删除', '重命名', '删除']);
  });

  it.each([
    ['ArrowDown', '重命名'],
    ['ArrowUp', '删除'],
  ])('opens from its closed button with %s on the entry at that end', (key, entry) => {
    rendered = render(<Menu />);
    focus('更多');
    press(key);
    expect(menuShown()).toBe(true);
    expect(focusedName()).toBe(entry);
  });

  it('closes with Escape and gives the focus back to its button', () => {
    rendered = render(<Menu />);
    click(byName(document.body, '更多'));
    press('ArrowDown');
    press('Escape');
    expect(menuShown()).toBe(false);
    expect(focusedName()).toBe('更多');
  });

  it('keeps the arrows from choosing in a list, and gives the focus back once an entry is chosen', () => {
    const chosen: string[] = [];
    rendered = render(<Menu onChoose={(entry) => chosen.push(entry)} />);
    click(byName(document.body, '更多'));
    press('ArrowDown');
    const list = document.activeElement as HTMLSelectElement;
    const arrow = new KeyboardEvent('keydown', { key: 'ArrowDown', bubbles: true, cancelable: true });
    list.dispatchEvent(arrow);
    expect(arrow.defaultPrevented).toBe(true);
    expect(list.value).toBe('a');
    click(byName(document.body, '删除'));
    expect(chosen).toEqual(['删除']);
    expect(menuShown()).toBe(false);
    expect(focusedName()).toBe('更多');
  });

  it.each([
    ['Tab goes on from its button', false],
    ['Shift+Tab stops on its button', true],
  ])('closes with Tab: %s', (_name, shiftKey) => {
    rendered = render(<Menu />);
    click(byName(document.body, '更多'));
    press('End');
    const tab = fire(document.activeElement, 'keydown', { key: 'Tab', shiftKey });
    expect(menuShown()).toBe(false);
    expect(focusedName()).toBe('更多');
    expect(tab.defaultPrevented).toBe(shiftKey);
  });

  it('closes when the focus moves out of it, and not when it moves to its own button', () => {
    rendered = render(<Menu />);
    click(byName(document.body, '更多'));
    focus('更多');
    expect(menuShown()).toBe(true);
    click(byName(document.body, '更多'));
    click(byName(document.body, '更多'));
    focus('下一个');
    expect(menuShown()).toBe(false);
  });
});
