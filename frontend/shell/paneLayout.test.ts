import { describe, expect, it } from 'vitest';
import { FakeStorage } from '../testing/testStorage';
import {
  afterResize,
  clampWidth,
  DEFAULT_WIDTH,
  defaultPaneLayout,
  EDITOR_MIN_LINE,
  editorLine,
  gridTemplateColumns,
  isCrowdedViewport,
  isNarrowViewport,
  musicPanelInset,
  shownPanes,
  PANE_LAYOUT_KEY,
  readPaneLayout,
  toggleFocusMode,
  togglePane,
  widthAfterKey,
  withWidth,
  writePaneLayout,
  type ExtraColumn,
  type PaneLayout,
  type PaneSide,
} from './paneLayout';

function stored(value: string | null) {
  const storage = new FakeStorage();
  if (value !== null) storage.setItem(PANE_LAYOUT_KEY, value);
  return storage;
}

describe('narrow windows', () => {
  it.each([
    [850, 800, true],
    [899, 600, true],
    [900, 600, false],
    [1200, 800, false],
    // The window cannot be narrower than 980 px, so a tall one counts as narrow.
    [980, 1471, true],
    [980, 1470, false],
  ])('%i × %i narrow: %s', (width, height, narrow) => {
    expect(isNarrowViewport(width, height)).toBe(narrow);
  });
});

describe('reading the stored layout', () => {
  it.each([
    ['nothing stored', null, false, defaultPaneLayout],
    ['text that does not parse', '{oops', false, defaultPaneLayout],
    ['a list', '[1]', false, defaultPaneLayout],
    ['closed panes and music', '{"leftOpen":false,"rightOpen":false,"floatingVisible":false,"musicOpen":true}', false,
      { ...defaultPaneLayout, leftOpen: false, rightOpen: false, floatingVisible: false, musicOpen: true }],
    ['a width below the minimum is raised to it', '{"leftWidth":100,"rightWidth":300.5}', false, { ...defaultPaneLayout, leftWidth: 220, rightWidth: 300.5 }],
    ['a width that is not a number gives the default', '{"leftWidth":"wide","rightWidth":null}', false, defaultPaneLayout],
    ['a narrow window opens with both panes closed', '{"leftOpen":true,"rightOpen":true}', true,
      { ...defaultPaneLayout, leftOpen: false, rightOpen: false, floatingVisible: false }],
    ['a narrow window shows the companion only when stored as shown', '{"floatingVisible":true}', true,
      { ...defaultPaneLayout, leftOpen: false, rightOpen: false, floatingVisible: true }],
  ] as const)('%s', (_, text, narrow, layout) => {
    expect(readPaneLayout(stored(text), narrow)).toEqual(layout);
  });

  it('without storage gives the defaults and writing is ignored', () => {
    expect(readPaneLayout(null, false)).toEqual(defaultPaneLayout);
    const refusing = { getItem: () => null, setItem: () => { throw new Error('full'); }, removeItem: () => {} };
    expect(() => writePaneLayout(refusing, defaultPaneLayout)).not.toThrow();
  });

  it('writes the whole object back', () => {
    const storage = stored(null);
    writePaneLayout(storage, { ...defaultPaneLayout, leftWidth: 300 });
    expect(JSON.parse(storage.getItem(PANE_LAYOUT_KEY) ?? '')).toEqual({ ...defaultPaneLayout, leftWidth: 300 });
  });
});

describe('widths', () => {
  const both: PaneLayout = { ...defaultPaneLayout };

  it.each([
    ['1280 px, both open: the cap of 420', 1280, both, 500, 420],
    ['1000 px with the right pane open at 286: the room left', 1000, both, 500, 282],
    ['a window too small for the minimum keeps 220', 900, both, 300, 220],
    ['1000 px with the right pane closed', 1000, { ...both, rightOpen: false }, 900, 420],
    ['below the minimum', 1400, both, 10, 220],
    ['rounded to a whole pixel', 1400, both, 300.6, 301],
  ])('left pane: %s', (_, innerWidth, layout, requested, width) => {
    expect(clampWidth('left', requested, layout, innerWidth)).toBe(width);
  });

  it('the right pane is capped at 600 and at least 250', () => {
    expect(clampWidth('right', 900, both, 2400)).toBe(600);
    expect(clampWidth('right', 100, both, 2400)).toBe(250);
  });

  it('arrow keys move by 20 px: ArrowRight widens the left pane and narrows the right one', () => {
    expect(widthAfterKey('left', 260, 'ArrowRight')).toBe(280);
    expect(widthAfterKey('right', 286, 'ArrowRight')).toBe(266);
    expect(widthAfterKey('right', 286, 'ArrowLeft')).toBe(306);
    expect(widthAfterKey('left', 260, 'Enter')).toBeNull();
    expect(withWidth(both, 'right', widthAfterKey('right', 286, 'ArrowRight') as number, 1400).rightWidth).toBe(266);
  });
});

describe('opening, closing and resizing', () => {
  it('in a narrow window opening one pane closes the other', () => {
    const closed = { ...defaultPaneLayout, leftOpen: false, rightOpen: false };
    const left = togglePane(closed, 'left', true);
    expect([left.leftOpen, left.rightOpen]).toEqual([true, false]);
    const right = togglePane(left, 'right', true);
    expect([right.leftOpen, right.rightOpen]).toEqual([false, true]);
    const wide = togglePane(left, 'right', false);
    expect([wide.leftOpen, wide.rightOpen]).toEqual([true, true]);
  });

  it('shrinking to narrow closes both once; growing back does not reopen them', () => {
    const narrowed = afterResize(defaultPaneLayout, 850, false, true);
    expect([narrowed.leftOpen, narrowed.rightOpen]).toEqual([false, false]);
    const reopened = togglePane(narrowed, 'left', true);
    expect(afterResize(reopened, 840, true, true).leftOpen).toBe(true);
    const grown = afterResize(narrowed, 1400, true, false);
    expect([grown.leftOpen, grown.rightOpen]).toEqual([false, false]);
  });

  it('a resize clamps the left width first and the right one against it', () => {
    const wide = { ...defaultPaneLayout, leftWidth: 420, rightWidth: 600 };
    const resized = afterResize(wide, 1100, false, false);
    // The left pane has no room beside a 600 px right pane and keeps its minimum; the right pane yields.
    expect(resized.leftWidth).toBe(220);
    expect(resized.rightWidth).toBe(1100 - 220 - 32 - 400);
  });

  it('focus mode closes both; leaving it reopens the right pane only in a wide window', () => {
    const focused = toggleFocusMode(defaultPaneLayout, false);
    expect([focused.leftOpen, focused.rightOpen]).toEqual([false, false]);
    expect([toggleFocusMode(focused, false).leftOpen, toggleFocusMode(focused, false).rightOpen]).toEqual([true, true]);
    expect([toggleFocusMode(focused, true).leftOpen, toggleFocusMode(focused, true).rightOpen]).toEqual([true, false]);
  });

  it('grid columns list the docked panes around the editor column, and a column of its own outside them', () => {
    const columns = (layout: PaneLayout, extra: ExtraColumn | null = null, crowded = false, over: PaneSide | null = null) =>
      gridTemplateColumns(layout, shownPanes(layout, crowded, over), extra);
    expect(columns(defaultPaneLayout)).toBe('260px minmax(360px, 1fr) 286px');
    expect(columns({ ...defaultPaneLayout, leftOpen: false })).toBe('minmax(360px, 1fr) 286px');
    expect(columns({ ...defaultPaneLayout, leftOpen: false, rightOpen: false })).toBe('minmax(360px, 1fr)');
    expect(columns({ ...defaultPaneLayout, rightOpen: false }, { side: 'right', width: 276 })).toBe('260px minmax(360px, 1fr) 276px');
    // A pane brought over the editor of a crowded desk takes no column.
    expect(columns(defaultPaneLayout, { side: 'left', width: 276 }, true, 'right')).toBe('276px minmax(360px, 1fr)');
  });

  it.each([
    // layout, crowded, the companion where it stands, the insets [left, right]
    ['both panes docked', defaultPaneLayout, false, null, [296, 322]],
    ['the companion at the right pane\'s foot', defaultPaneLayout, false, { side: 'right', width: 276 }, [296, 322]],
    ['the companion in a column where no pane is', { ...defaultPaneLayout, rightOpen: false }, false, { side: 'right', width: 276 }, [296, 312]],
    ['no pane', { ...defaultPaneLayout, leftOpen: false, rightOpen: false }, false, null, [20, 20]],
    ['a crowded desk, a pane over the editor', defaultPaneLayout, true, null, [20, 20]],
  ] as const)('the music panel keeps clear of the desk beside the editor: %s', (_case, layout, crowded, companion, insets) => {
    const panes = shownPanes(layout, crowded, crowded ? 'left' : null);
    expect((['left', 'right'] as const).map((side) => musicPanelInset(side, layout, panes, companion))).toEqual(insets);
  });
});

describe('a crowded desk', () => {
  it.each([
    // Both panes at their default widths leave the editor 486 px of line from 1177 px on.
    [1177, 800, false],
    [1176, 800, true],
    [980, 680, true],
    [1920, 1080, false],
    // A window as tall as 5/3 of its width is a strip whatever its width.
    [1500, 2500, true],
    [1500, 2499, false],
  ])('%i × %i crowded: %s', (width, height, crowded) => {
    expect(isCrowdedViewport(width, height)).toBe(crowded);
  });

  it('shows no pane but the one brought over the editor, keeps the others folded, and docks the open ones once it has room', () => {
    const leftOnly = { ...defaultPaneLayout, rightOpen: false };
    expect(shownPanes(defaultPaneLayout, true, null)).toEqual({ left: 'folded', right: 'folded' });
    expect(shownPanes(leftOnly, true, 'right')).toEqual({ left: 'folded', right: 'over' });
    expect(shownPanes(leftOnly, true, null)).toEqual({ left: 'folded', right: null });
    expect(shownPanes(leftOnly, false, 'right')).toEqual({ left: 'docked', right: null });
  });

  it('the editor line counts every docked column with its gap', () => {
    expect(editorLine(1200, [260, 286])).toBe(1200 - 40 - 276 - 302 - 73);
    expect(editorLine(980, [])).toBe(980 - 40 - 73);
    expect(editorLine(1176, [DEFAULT_WIDTH.left, DEFAULT_WIDTH.right])).toBeLessThan(EDITOR_MIN_LINE);
  });
});

it('a storage that cannot be read gives the defaults', () => {
  const storage = new FakeStorage();
  storage.failReads = true;
  expect(readPaneLayout(storage, false)).toEqual(defaultPaneLayout);
});
