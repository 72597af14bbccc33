import { describe, expect, it } from 'vitest';
import { FakeStorage } from '../testing/testStorage';
import { boxAt, coveredArea, type Box } from '../ui/clearSpot';
import {
  clampPosition,
  COLLAPSED_SIZE,
  EXPANDED_SIZE,
  firstPosition,
  POSITION_STORAGE_KEY,
  readStoredPosition,
  startPosition,
} from './companionPosition';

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

  it('starts at the stored place, or near the bottom right when nothing usable is stored', () => {
    const storage = new FakeStorage();
    expect(startPosition(window800, readStoredPosition(storage))).toEqual({ x: 480, y: 350 });
    storage.setItem(POSITION_STORAGE_KEY, '{"x": 30, "y": 90}');
    expect(startPosition(window800, readStoredPosition(storage))).toEqual({ x: 30, y: 90 });
    for (const unreadable of ['not json', '[1,2]', '7', 'null']) {
      storage.setItem(POSITION_STORAGE_KEY, unreadable);
      expect(startPosition(window800, readStoredPosition(storage))).toEqual({ x: 480, y: 350 });
    }
  });
});

const box = ([left, top, right, bottom]: number[]): Box => ({ left: left!, top: top!, right: right!, bottom: bottom! });
const desk = { width: 1200, height: 800 };

// The controls of the desk's right half at 1200 × 800 on a first start, as the app lays them out:
// the editor's surface, the assistant's separator, quick actions, question field and send button.
const rightHalfOfTheDesk = [
  [329, 411, 845, 966],
  [880, 68, 892, 780],
  [911, 418, 1033, 468],
  [1041, 418, 1163, 468],
  [911, 476, 1033, 526],
  [911, 538, 1115, 596],
  [1123, 556, 1163, 596],
].map(box);

describe('the companion on a first start', () => {
  it('keeps the default place when it covers no control', () => {
    expect(firstPosition(desk, [])).toEqual({ x: 880, y: 550 });
    expect(firstPosition(desk, [box([0, 0, 300, 800])])).toEqual({ x: 880, y: 550 });
  });

  it('moves off the assistant\'s question field to the free room below it, 8 px from the controls', () => {
    const place = firstPosition(desk, rightHalfOfTheDesk);
    expect(place).toEqual({ x: 900, y: 604 });
    expect(coveredArea(boxAt(place, COLLAPSED_SIZE), rightHalfOfTheDesk)).toBe(0);
  });

  it('where every place covers a control, takes the one covering least, still below the header', () => {
    // Controls fill the window below 100 px: the highest place the bounds allow covers least.
    expect(firstPosition(desk, [box([0, 100, 1200, 800])])).toEqual({ x: 880, y: 72 });
  });
});
