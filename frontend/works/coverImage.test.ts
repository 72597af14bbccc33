import { describe, expect, it } from 'vitest';
import {
  checkCoverSource,
  checkPixelSize,
  COVER_SOURCE_LIMIT,
  coverCrop,
  CoverImageError,
  coverFailureText,
  firstSmallEnough,
  headerPixelSize,
  isCoverDataUrl,
} from './coverImage';

const bigEndian = (value: number, bytes: number) => Array.from({ length: bytes }, (_, index) => (value >>> (8 * (bytes - 1 - index))) & 0xff);
const littleEndian = (value: number, bytes: number) => bigEndian(value, bytes).reverse();
const ascii = (text: string) => [...text].map((character) => character.charCodeAt(0));

/** The first bytes of an image of the given size: what its header says, and nothing of its pixels. */
const headers: Record<string, (width: number, height: number) => number[]> = {
  PNG: (width, height) => [0x89, ...ascii('PNG\r\n\x1a\n'), 0, 0, 0, 13, ...ascii('IHDR'), ...bigEndian(width, 4), ...bigEndian(height, 4), 8, 6, 0, 0, 0, 0, 0, 0, 0],
  // Start of image, an application segment, then the frame with its height and width.
  JPEG: (width, height) => [0xff, 0xd8, 0xff, 0xe0, 0, 16, ...ascii('JFIF\0'), 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xff, 0xc0, 0, 17, 8, ...bigEndian(height, 2), ...bigEndian(width, 2), 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1],
  GIF: (width, height) => [...ascii('GIF89a'), ...littleEndian(width, 2), ...littleEndian(height, 2), 0, 0, 0],
  WebP: (width, height) => [...ascii('RIFF'), ...littleEndian(22, 4), ...ascii('WEBPVP8X'), ...littleEndian(10, 4), 0, 0, 0, 0, ...littleEndian(width - 1, 3), ...littleEndian(height - 1, 3)],
};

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

describe('cover pixel bound, read from the header before decoding', () => {
  const rows = Object.keys(headers).flatMap((format) => [
    [format, 720, 900, null],
    [format, 8000, 6250, null],
    [format, 8000, 6251, 'too-many-pixels'],
    [format, 16384, 16384, 'too-many-pixels'],
  ]) as Array<[string, number, number, string | null]>;

  it.each(rows)('%s of %i × %i: %s', (format, width, height, refusal) => {
    const size = headerPixelSize(new Uint8Array(headers[format]!(width, height)));
    expect(size).toEqual({ width, height });
    const refused = (() => {
      try {
        checkPixelSize(size);
        return null;
      } catch (error) {
        return error instanceof CoverImageError ? error.reason : 'other';
      }
    })();
    expect(refused).toBe(refusal);
  });

  it('refuses a header of no known image format as an invalid image', () => {
    expect(headerPixelSize(new Uint8Array(ascii('not an image at all')))).toBeNull();
    expect(() => checkPixelSize(null)).toThrow('invalid-image');
  });

  it.each([
    ['zh-CN', '这张图片有 16,384 × 16,384 像素，太大了，无法处理。请换一张不超过 5000 万像素的图片，或先把它缩小。'],
    ['en', 'This image is 16,384 × 16,384 pixels, too large to process. Choose one of at most 50 megapixels, or make it smaller first.'],
  ] as const)('tells the size in %s', (language, text) => {
    expect(coverFailureText(new CoverImageError('too-many-pixels', { width: 16384, height: 16384 }), language)).toBe(text);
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
