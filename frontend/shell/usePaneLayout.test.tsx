// The pane layout as the desk mounts: what the device kept, fitted to the window it opens in.
import { act } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { render, type Rendered } from '../testing/domTesting';
import { afterNextPaint } from '../ui/afterNextPaint';
import { PANE_LAYOUT_KEY } from './paneLayout';
import { usePaneLayout } from './usePaneLayout';

let view: Rendered | null = null;
afterEach(() => {
  view?.unmount();
  view = null;
  window.localStorage.removeItem(PANE_LAYOUT_KEY);
  vi.restoreAllMocks();
});

function Widths() {
  const { layout } = usePaneLayout();
  return <output>{`${layout.leftWidth} ${layout.rightWidth}`}</output>;
}

const shown = () => document.querySelector('output')?.textContent;
const nextFrame = () => act(() => new Promise<void>((resolve) => { afterNextPaint(resolve); }));

describe('the pane layout at mount', () => {
  it('a kept width wider than the window allows is narrowed by the first frame, as a resize narrows it', async () => {
    window.localStorage.setItem(PANE_LAYOUT_KEY, JSON.stringify({ leftWidth: 420, rightWidth: 286 }));
    vi.spyOn(window, 'innerWidth', 'get').mockReturnValue(1000);
    view = render(<Widths />);
    await nextFrame();
    // 1000 − 286 − 32 − 400: the room the open right pane leaves.
    expect(shown()).toBe('282 286');
  });
});
