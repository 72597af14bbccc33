import { describe, expect, it } from 'vitest';
import { checkCoverSource, COVER_SOURCE_LIMIT, coverCrop, firstSmallEnough, isCoverDataUrl } from './coverImage';

describe('cover crop', () => {
  it.each([
    ['square: centre 800 × 1000', 1000, 1000, { x: 100, y: 0, width: 800, height: 1000 }],
    ['tall: centre 1000 × 1250', 1000, 2000, { x: 0, y: 375, width: 1000, height: 1250 }],
    ['exactly 4:5: everything', 720, 900, { x: 0, y: 0, width: 720, height: 900 }],
    ['wide: full height', 1600, 900, { x: 440, y: 0, width: 720, height: 900 }],
  ])('%s', (_name, width, height, expected) => {
    expect(coverCrop(width, height)).toEqual(expected);
  });
});

describe('cover source checks', () => {
  it.each([
    ['image/png', COVER_SOURCE_LIMIT, null],
    ['image/jpeg', COVER_SOURCE_LIMIT + 1, 'source-too-large'],
    ['text/plain', 10, 'unsupported-image'],
    ['', 10, 'unsupported-image'],
  ])('%s of %i bytes', (type, size, expected) => {
    expect(checkCoverSource({ type, size })).toBe(expected);
  });
});

describe('cover encoding', () => {
  it('takes the first quality at or under the limit, in the order 0.84, 0.76, 0.68, 0.58', () => {
    const tried: number[] = [];
    const sizes: Record<number, number> = { 0.84: 500, 0.76: 431, 0.68: 430, 0.58: 100 };
    const answer = firstSmallEnough((quality) => {
      tried.push(quality);
      return 'x'.repeat(sizes[quality] ?? 0);
    }, 430);
    expect(tried).toEqual([0.84, 0.76, 0.68]);
    expect(answer).toHaveLength(430);
  });

  it('answers null when even 0.58 is too long', () => {
    expect(firstSmallEnough(() => 'x'.repeat(11), 10)).toBeNull();
  });

  it.each([
    ['data:image/jpeg;base64,AAAA', true],
    ['https://example.com/x.jpg', false],
    ['javascript:alert(1)', false],
    [null, false],
  ])('%j is drawn as a cover: %s', (value, expected) => {
    expect(isCoverDataUrl(value)).toBe(expected);
  });
});
