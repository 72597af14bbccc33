import { describe, expect, it } from 'vitest';
import { menuSide } from './menuSide';

// A pane showing 100..700 of the window; rows 40 px high; a menu 200 px high.
const pane = { top: 100, bottom: 700 };
const row = (top: number) => ({ top, bottom: top + 40 });

describe('the side a menu opens on', () => {
  it.each([
    ['a row at the top opens below', row(110), 200, 'below'],
    ['a row with just enough room opens below', row(460), 200, 'below'],
    ['a row near the bottom opens above', row(620), 200, 'above'],
    ['the last row, half out of view, opens above', row(680), 200, 'above'],
    ['in a pane too low for it either way, the side with more room', { top: 150, bottom: 190 }, 600, 'below'],
    ['and the other way round', { top: 600, bottom: 640 }, 600, 'above'],
  ])('%s', (_name, anchor, height, expected) => {
    expect(menuSide(anchor, height, pane)).toBe(expected);
  });
});
