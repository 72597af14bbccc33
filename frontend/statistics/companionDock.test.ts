import { describe, expect, it } from 'vitest';
import { companionDock, dockedPlace, sideOfPlace } from './companionDock';
import { COLLAPSED_SIZE, EXPANDED_SIZE } from './companionPosition';

const desk = { width: 1200, height: 800 };

describe('the side the companion stands on', () => {
  it.each([
    ['nothing stored: the default corner, at the right', null, 'right'],
    ['a place at the left', { x: 20, y: 600 }, 'left'],
    ['a middle just left of the window middle', { x: 600 - 139, y: 300 }, 'left'],
    ['a middle on the window middle', { x: 600 - 138, y: 300 }, 'right'],
    ['far outside the window at the right', { x: 5000, y: 9000 }, 'right'],
    ['far outside at the left', { x: -900, y: 10 }, 'left'],
    ['a coordinate that is no number', { x: 'left', y: 10 }, 'right'],
  ] as const)('%s', (_name, place, side) => {
    expect(sideOfPlace(place, desk)).toBe(side);
  });
});

describe('where the desk makes room for it', () => {
  const both = { left: 260, right: 286 };
  it.each([
    ['the pane at its side takes it in', 'right', both, COLLAPSED_SIZE, { side: 'right', width: 276, inPane: true }],
    ['narrower than a narrow pane', 'left', both, COLLAPSED_SIZE, { side: 'left', width: 260, inPane: true }],
    ['expanded, as wide as the pane lets it', 'right', both, EXPANDED_SIZE, { side: 'right', width: 286, inPane: true }],
    ['the pane at the other side when its own is closed', 'right', { left: 260, right: null }, COLLAPSED_SIZE, { side: 'left', width: 260, inPane: true }],
    ['a column of its own at its side without docked panes', 'left', { left: null, right: null }, COLLAPSED_SIZE, { side: 'left', width: 276, inPane: false }],
  ] as const)('%s', (_name, side, panes, size, dock) => {
    expect(companionDock(side, panes, size, 20)).toEqual({ ...dock, inset: 20 });
  });

  it('keeps the corner of its side as its place', () => {
    expect(dockedPlace('right', COLLAPSED_SIZE, 20, desk)).toEqual({ x: 1200 - 20 - 276, y: 800 - 20 - 158 });
    expect(dockedPlace('left', EXPANDED_SIZE, 20, desk)).toEqual({ x: 20, y: 800 - 20 - 318 });
    expect(sideOfPlace(dockedPlace('left', COLLAPSED_SIZE, 20, desk), desk)).toBe('left');
  });
});
