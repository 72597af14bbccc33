import { readFileSync } from 'node:fs';
import path from 'node:path';
import { act, useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { fire, render, type Rendered } from '../testing/domTesting';
import { unreadBadgeText } from './DeskHeader';
import { DEFAULT_WIDTH, type PaneSide } from './paneLayout';
import { PaneSeparator } from './PaneSeparator';

let view: Rendered;
afterEach(() => view?.unmount());

function Harness({ side, start }: { side: PaneSide; start: number }) {
  const [width, setWidth] = useState(start);
  return (
    <>
      <output>{width}</output>
      <PaneSeparator side={side} width={width} onWidth={(next) => setWidth(Math.round(next))} onReset={() => setWidth(DEFAULT_WIDTH[side])} />
    </>
  );
}

function press(element: Element, key: string) {
  act(() => {
    element.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
  });
}

describe('the pane separator', () => {
  it('is a focusable vertical separator named for its pane', () => {
    view = render(<Harness side="left" start={260} />);
    const separator = view.container.querySelector('[role="separator"]') as HTMLElement;
    expect(separator.tabIndex).toBe(0);
    expect(separator.getAttribute('aria-orientation')).toBe('vertical');
    expect(separator.getAttribute('aria-label')).toBe('调整章节栏宽度');
    expect(separator.title).toBe('拖动调整宽度，双击恢复默认');
  });

  it('ArrowRight on the right separator makes the right pane 20 px narrower; other keys do nothing', () => {
    view = render(<Harness side="right" start={286} />);
    const separator = view.container.querySelector('[role="separator"]') as HTMLElement;
    press(separator, 'ArrowRight');
    expect(view.container.querySelector('output')?.textContent).toBe('266');
    press(separator, 'ArrowLeft');
    press(separator, 'ArrowLeft');
    expect(view.container.querySelector('output')?.textContent).toBe('306');
    press(separator, 'Enter');
    expect(view.container.querySelector('output')?.textContent).toBe('306');
  });

  it('a drag follows the pointer and marks the page while it lasts; a double click resets', () => {
    view = render(<Harness side="left" start={260} />);
    const separator = view.container.querySelector('[role="separator"]') as HTMLElement;
    fire(separator, 'pointerdown', { button: 0, clientX: 300, pointerId: 1 });
    expect(document.body.classList.contains('sidebar-resizing')).toBe(true);
    fire(separator, 'pointermove', { clientX: 340, pointerId: 1 });
    expect(view.container.querySelector('output')?.textContent).toBe('300');
    fire(separator, 'pointerup', { pointerId: 1 });
    expect(document.body.classList.contains('sidebar-resizing')).toBe(false);
    fire(separator, 'pointermove', { clientX: 500, pointerId: 1 });
    expect(view.container.querySelector('output')?.textContent).toBe('300');
    fire(separator, 'dblclick');
    expect(view.container.querySelector('output')?.textContent).toBe('260');
  });

  it('dragging one separator lights only its own handle', () => {
    view = render(
      <>
        <Harness side="left" start={260} />
        <Harness side="right" start={286} />
      </>,
    );
    const [left, right] = [...view.container.querySelectorAll('[role="separator"]')];
    fire(left, 'pointerdown', { button: 0, clientX: 300, pointerId: 1 });
    expect(left?.hasAttribute('data-dragging')).toBe(true);
    expect(right?.hasAttribute('data-dragging')).toBe(false);
    fire(left, 'pointerup', { pointerId: 1 });
    expect(left?.hasAttribute('data-dragging')).toBe(false);
    // The handle is lit by the dragged separator's own mark, never by the page-wide class.
    const css = readFileSync(path.resolve(__dirname, 'shell.css'), 'utf8');
    expect(css).toContain('.desk-separator[data-dragging]::after');
    expect(css).not.toMatch(/sidebar-resizing[^{]*desk-separator/);
  });
});

describe('the unread badge', () => {
  it.each([
    [0, null],
    [1, '1'],
    [99, '99'],
    [150, '99'],
  ])('%i unread: %s', (count, text) => {
    expect(unreadBadgeText(count)).toBe(text);
  });
});
