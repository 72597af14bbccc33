import { describe, expect, it } from 'vitest';
import { fillPlaceholders } from './translate';

describe('fillPlaceholders', () => {
  it.each([
    ['当前小说：{{novel}}', { novel: '$&' }, '当前小说：$&'],
    ['{{a}} and {{a}}', { a: "$'x$1" }, "$'x$1 and $'x$1"],
    ['没有找到“{{query}}”', {}, '没有找到“{{query}}”'],
    ['{{count}} words', { count: 3 }, '3 words'],
    ['plain', { unused: 'x' }, 'plain'],
  ])('%s with %j', (text, params, expected) => {
    expect(fillPlaceholders(text, params)).toBe(expected);
  });
});
