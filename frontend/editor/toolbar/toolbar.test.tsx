import { describe, expect, it, vi } from 'vitest';
import { useRef, useState } from 'react';
import { click, fire, render } from '../../testing/domTesting';
import { activate, menuEntriesOf } from './menuEntries';
import { MoreMenu } from './MoreMenu';
import { hidingOrder } from './rowFit';

describe('the order tools leave a crowded row in', () => {
  it.each([
    ['lowest rank first', [100, 30, 70], [1, 2, 0]],
    ['of equal ranks the later first', [50, 50, 50], [2, 1, 0]],
    ['an item without a rank never leaves', [Number.POSITIVE_INFINITY, 10, Number.POSITIVE_INFINITY], [1]],
  ])('%s', (_name, ranks, order) => {
    expect(hidingOrder(ranks)).toEqual(order);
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

  it('opens on its button, moves with the arrow keys, and Escape closes it and returns the focus to the button', () => {
    const onBold = vi.fn();
    function Row() {
      const row = useRef<HTMLDivElement>(null);
      return (
        <div ref={row}>
          <HiddenTools onBold={onBold} />
          <MoreMenu row={row} />
        </div>
      );
    }
    const view = render(<Row />);
    const button = document.querySelector<HTMLButtonElement>('[data-toolbar-more]')!;
    expect(button.getAttribute('aria-haspopup')).toBe('menu');
    click(button);
    const menu = document.querySelector<HTMLElement>('[role="menu"]')!;
    expect(button.getAttribute('aria-expanded')).toBe('true');
    const entries = [...menu.querySelectorAll<HTMLElement>('[role^="menuitem"]')];
    expect(entries.map((entry) => [entry.getAttribute('role'), entry.textContent, entry.getAttribute('aria-checked')])).toEqual([
      ['menuitemcheckbox', '粗体', 'true'],
      ['menuitem', '清除格式', null],
      ['menuitemradio', '字号', 'true'],
      ['menuitemradio', '19', 'false'],
    ]);
    expect(document.activeElement).toBe(entries[0]);
    const key = (name: string) => fire(menu, 'keydown', { key: name });
    key('ArrowUp');
    expect(document.activeElement).toBe(entries[3]);
    key('ArrowDown');
    expect(document.activeElement).toBe(entries[0]);
    key('End');
    expect(document.activeElement).toBe(entries[3]);
    key('Escape');
    expect(document.querySelector('[role="menu"]')).toBeNull();
    expect(document.activeElement).toBe(button);

    click(button);
    click(document.querySelectorAll<HTMLElement>('[role="menu"] [role^="menuitem"]')[0]);
    expect(onBold).toHaveBeenCalledTimes(1);
    expect(document.querySelector('[role="menu"]')).toBeNull();
    view.unmount();
  });
});
