import { describe, expect, it } from 'vitest';
import { FakeStorage } from '../testing/testStorage';
import { clampPosition, COLLAPSED_SIZE, EXPANDED_SIZE, POSITION_STORAGE_KEY, readStoredPosition } from './companionPosition';

const window800 = { width: 800, height: 600 };

describe('the companion position', () => {
  it.each([
    ['inside stays', { x: 100, y: 200 }, COLLAPSED_SIZE, { x: 100, y: 200 }],
    ['far outside is pulled back', { x: 5000, y: -40 }, COLLAPSED_SIZE, { x: 800 - 276 - 8, y: 72 }],
    ['left of the edge', { x: -300, y: 9000 }, COLLAPSED_SIZE, { x: 8, y: 600 - 158 - 8 }],
    ['expanded needs more room', { x: 600, y: 500 }, EXPANDED_SIZE, { x: 800 - 300 - 8, y: 600 - 318 - 8 }],
    ['a missing or non-finite coordinate takes the far bound', { y: Number.NaN }, COLLAPSED_SIZE, { x: 516, y: 434 }],
    ['a text coordinate takes the far bound', { x: '12', y: 100 }, COLLAPSED_SIZE, { x: 516, y: 100 }],
  ])('%s', (_name, position, size, expected) => {
    expect(clampPosition(position, size, window800)).toEqual(expected);
  });

  it('keeps to the top-left bounds in a window too small for the panel', () => {
    expect(clampPosition({ x: 50, y: 50 }, EXPANDED_SIZE, { width: 200, height: 100 })).toEqual({ x: 8, y: 72 });
  });

  it('reads a stored object, and nothing from anything else', () => {
    const storage = new FakeStorage();
    expect(readStoredPosition(storage)).toBeNull();
    storage.setItem(POSITION_STORAGE_KEY, '{"x": 30, "y": 90}');
    expect(readStoredPosition(storage)).toEqual({ x: 30, y: 90 });
    for (const unreadable of ['not json', '[1,2]', '7', 'null']) {
      storage.setItem(POSITION_STORAGE_KEY, unreadable);
      expect(readStoredPosition(storage)).toBeNull();
    }
  });
});
