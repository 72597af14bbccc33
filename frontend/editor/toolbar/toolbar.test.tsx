import { describe, expect, it, vi } from 'vitest';
import { act, useRef, useState } from 'react';
import { click, fire, press, render } from '../../testing/domTesting';
import { activate, menuEntriesOf } from './menuEntries';
import { MoreMenu } from './MoreMenu';
import { fitRow, hidingOrder, ITEM_ATTRIBUTE, MORE_ATTRIBUTE } from './rowFit';

describe('the order tools leave a crowded row in', () => {
  it.each([
    ['lowest rank first', [100, 30, 70], [1, 2, 0]],
    ['of equal ranks the later first', [50, 50, 50], [2, 1, 0]],
    ['an item without a rank never leaves', [Number.POSITIVE_INFINITY, 10, Number.POSITIVE_INFINITY], [1]],
  ])('%s', (_name, ranks, order) => {
    expect(hidingOrder(ranks)).toEqual(order);
  });
});

/** A row of items `widths` px wide ranked `ranks`, in a box `room` px wide, laid out as a flex row would. */
function rowOf(room: number, items: readonly (readonly [name: string, width: number, rank: number])[]) {
  const row = document.createElement('div');
  const more = document.createElement('button');
  more.setAttribute(MORE_ATTRIBUTE, '');
  const widths = new Map<Element, number>([[more, 20]]);
  for (const [name, width, rank] of items) {
    const item = document.createElement('div');
    item.setAttribute(ITEM_ATTRIBUTE, '');
    item.setAttribute('data-keep', String(rank));
    item.textContent = name;
    widths.set(item, width);
    row.append(item);
  }
  row.append(more);
  Object.defineProperty(row, 'clientWidth', { value: room });
  Object.defineProperty(row, 'scrollWidth', {
    get: () => [...row.children].reduce((sum, child) => sum + ((child as HTMLElement).hidden ? 0 : widths.get(child)!), 0),
  });
  const shown = () => [...row.children].filter((child) => !(child as HTMLElement).hidden).map((child) => child.textContent || 'more');
  return { row, shown };
}

describe('a row that fits its tools', () => {
  const tools = [
    ['undo', 30, 100],
    ['redo', 30, 10],
    ['clear', 30, 20],
    ['preview', 90, 80],
    ['proofread', 90, 90],
  ] as const;
  it.each([
    ['room for all', 300, ['undo', 'redo', 'clear', 'preview', 'proofread']],
    ['the least needed leave first', 260, ['undo', 'clear', 'preview', 'proofread', 'more']],
    // Hiding the preview leaves room for redo and clear, but they stay out while it does.
    ['never a lower rank in the row while a higher one is in the menu', 200, ['undo', 'proofread', 'more']],
  ] as const)('%s', (_name, room, expected) => {
    const { row, shown } = rowOf(room, tools);
    fitRow(row);
    expect(shown()).toEqual(expected);
  });
});

/** A row with two tools the fit has hidden: a pressed button and a select, as the toolbar draws them. */
function HiddenTools({ onBold }: { onBold: () => void }) {
  const [size, setSize] = useState('default');
  return (
    <div role="toolbar" data-row="">
      <div data-toolbar-item="" data-keep="10" hidden>
        <button type="button" aria-label="粗体" aria-pressed="true" onClick={onBold} />
        <button type="button" disabled>
          清除格式
        </button>
      </div>
      <div data-toolbar-item="" data-keep="20" hidden>
        <select aria-label="字体大小" value={size} onChange={(event) => setSize(event.target.value)}>
          <option value="default">字号</option>
          <option value="19">19</option>
        </select>
      </div>
      <output>{size}</output>
    </div>
  );
}

describe('the more menu', () => {
  it('offers each hidden control as it stands, and choosing an entry works that control', () => {
    const onBold = vi.fn();
    const view = render(<HiddenTools onBold={onBold} />);
    const items = [...document.querySelectorAll<HTMLElement>('[data-toolbar-item]')];
    const entries = menuEntriesOf(items);
    expect(entries.map((entry) => [entry.kind, entry.label, entry.disabled])).toEqual([
      ['action', '粗体', false],
      ['action', '清除格式', true],
      ['choice', '字体大小', false],
    ]);
    expect(entries[0]).toMatchObject({ checked: true });
    expect(entries[2]).toMatchObject({ value: 'default', choices: [{ value: 'default', label: '字号' }, { value: '19', label: '19' }] });
    activate(entries[0]!);
    activate(entries[1]!);
    expect(onBold).toHaveBeenCalledTimes(1);
    activate(entries[2]!, '19');
    expect(document.querySelector('output')?.textContent).toBe('19');
    view.unmount();
  });

  /** The row of hidden tools with its more button; `onBold` counts the presses on the hidden 粗体. */
  function Row({ onBold }: { onBold: () => void }) {
    const row = useRef<HTMLDivElement>(null);
    return (
      <div ref={row}>
        <HiddenTools onBold={onBold} />
        <MoreMenu row={row} />
      </div>
    );
  }
  const moreButton = () => document.querySelector<HTMLButtonElement>('[data-toolbar-more]')!;
  const menuEntries = () => [...document.querySelectorAll<HTMLButtonElement>('[role="menu"] [role^="menuitem"]')];
  const menuShown = () => document.querySelector('[role="menu"]') !== null;

  it('opens on its button, moves with the arrow keys past a disabled entry, and Escape closes it and returns the focus to the button', () => {
    const onBold = vi.fn();
    const view = render(<Row onBold={onBold} />);
    const button = moreButton();
    expect(button.getAttribute('aria-haspopup')).toBe('menu');
    click(button);
    const menu = document.querySelector<HTMLElement>('[role="menu"]')!;
    expect(button.getAttribute('aria-expanded')).toBe('true');
    const entries = menuEntries();
    expect(entries.map((entry) => [entry.getAttribute('role'), entry.textContent, entry.getAttribute('aria-checked'), entry.disabled])).toEqual([
      ['menuitemcheckbox', '粗体', 'true', false],
      ['menuitem', '清除格式', null, true],
      ['menuitemradio', '字号', 'true', false],
      ['menuitemradio', '19', 'false', false],
    ]);
    expect(document.activeElement).toBe(entries[0]);
    const walked = ['ArrowUp', 'ArrowDown', 'ArrowDown', 'ArrowUp', 'End', 'Home'].map((key) => {
      fire(menu, 'keydown', { key });
      return entries.indexOf(document.activeElement as HTMLButtonElement);
    });
    expect(walked).toEqual([3, 0, 2, 0, 3, 0]);
    fire(menu, 'keydown', { key: 'Escape' });
    expect(menuShown()).toBe(false);
    expect(document.activeElement).toBe(button);

    // A disabled entry does nothing; a chosen one works its control, closes the menu and gives the focus back.
    click(button);
    click(menuEntries()[1]);
    expect(menuShown()).toBe(true);
    click(menuEntries()[0]);
    expect(onBold).toHaveBeenCalledTimes(1);
    expect(menuShown()).toBe(false);
    expect(document.activeElement).toBe(button);
    view.unmount();
  });

  it.each([
    ['ArrowDown', '粗体'],
    ['ArrowUp', '19'],
  ])('opens from its closed button with %s on the entry at that end', (key, entry) => {
    const view = render(<Row onBold={() => {}} />);
    act(() => moreButton().focus());
    press(key);
    expect(menuShown()).toBe(true);
    expect(document.activeElement?.textContent).toBe(entry);
    view.unmount();
  });

  it.each([
    ['Tab goes on from its button', false],
    ['Shift+Tab stops on its button', true],
  ])('closes with Tab: %s', (_name, shiftKey) => {
    const view = render(<Row onBold={() => {}} />);
    click(moreButton());
    const tab = fire(document.activeElement, 'keydown', { key: 'Tab', shiftKey });
    expect(menuShown()).toBe(false);
    expect(document.activeElement).toBe(moreButton());
    expect(tab.defaultPrevented).toBe(shiftKey);
    view.unmount();
  });

  it('closes on a press elsewhere, and not on a press inside it', () => {
    const view = render(<Row onBold={() => {}} />);
    click(moreButton());
    fire(menuEntries()[2], 'pointerdown');
    expect(menuShown()).toBe(true);
    fire(document.querySelector('output'), 'pointerdown');
    expect(menuShown()).toBe(false);
    view.unmount();
  });
});
