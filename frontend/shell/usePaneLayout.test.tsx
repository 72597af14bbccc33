// The pane layout as the desk mounts: what the device kept, fitted to the window it opens in.
import { act } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { click, render, type Rendered } from '../testing/domTesting';
import { afterNextPaint } from '../ui/afterNextPaint';
import { PANE_LAYOUT_KEY } from './paneLayout';
import { usePaneLayout, type PaneLayoutControls } from './usePaneLayout';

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

/** The panes shown and the music, and the controls the header would call. */
function Desk() {
  const pane = usePaneLayout();
  const control = (name: string, run: (controls: PaneLayoutControls) => void) => (
    <button type="button" onClick={() => run(pane)}>
      {name}
    </button>
  );
  return (
    <>
      <output>{`${pane.panes.left} ${pane.panes.right} music ${pane.layout.musicOpen} companion ${pane.companionShown}`}</output>
      {control('left', (controls) => controls.togglePane('left'))}
      {control('right', (controls) => controls.togglePane('right'))}
      {control('assistant', (controls) => controls.openPane('right'))}
      {control('music', (controls) => controls.toggleMusic())}
      {control('today', (controls) => controls.showCompanion())}
      {control('text', (controls) => controls.foldPane())}
    </>
  );
}

const press = (name: string) => click([...document.querySelectorAll('button')].find((button) => button.textContent === name));

describe('a crowded desk', () => {
  it('folds the panes and the companion away, brings one back over the editor at a time, and puts the music away for it', async () => {
    window.localStorage.setItem(PANE_LAYOUT_KEY, JSON.stringify({ leftOpen: true, rightOpen: true, musicOpen: true }));
    vi.spyOn(window, 'innerWidth', 'get').mockReturnValue(1000);
    view = render(<Desk />);
    await nextFrame();
    expect(shown()).toBe('folded folded music true companion false');
    press('left');
    expect(shown()).toBe('over folded music false companion false');
    press('right');
    expect(shown()).toBe('folded over music false companion false');
    press('today');
    expect(shown()).toBe('folded folded music false companion true');
    press('music');
    expect(shown()).toBe('folded folded music true companion false');
    press('assistant');
    press('text');
    expect(shown()).toBe('folded folded music false companion false');
    // What the roomy desk shows is kept as it was.
    expect(JSON.parse(window.localStorage.getItem(PANE_LAYOUT_KEY) ?? '{}')).toMatchObject({ leftOpen: true, rightOpen: true, floatingVisible: true });
  });

  it('docks the stored panes again once the window has room, and folds them as it shrinks', async () => {
    const width = vi.spyOn(window, 'innerWidth', 'get').mockReturnValue(1200);
    view = render(<Desk />);
    await nextFrame();
    expect(shown()).toBe('docked docked music false companion true');
    width.mockReturnValue(1000);
    act(() => window.dispatchEvent(new Event('resize')));
    expect(shown()).toBe('folded folded music false companion false');
    press('left');
    width.mockReturnValue(1300);
    act(() => window.dispatchEvent(new Event('resize')));
    expect(shown()).toBe('docked docked music false companion true');
  });
});

it('a pane brought over a crowded desk counts as open: it docks once the window has room', async () => {
  window.localStorage.setItem(PANE_LAYOUT_KEY, JSON.stringify({ rightOpen: false }));
  const width = vi.spyOn(window, 'innerWidth', 'get').mockReturnValue(1000);
  view = render(<Desk />);
  await nextFrame();
  expect(shown()).toBe('folded null music false companion false');
  press('right');
  press('text');
  expect(shown()).toBe('folded folded music false companion false');
  width.mockReturnValue(1300);
  act(() => window.dispatchEvent(new Event('resize')));
  expect(shown()).toBe('docked docked music false companion true');
});
