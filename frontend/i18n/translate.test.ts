import { afterEach, describe, expect, it } from 'vitest';
import { englishMessages } from './messages.en';
import { fillPlaceholders, translate } from './translate';

describe('fillPlaceholders', () => {
  it.each([
    ['当前小说：{{novel}}', { novel: '$&' }, '当前小说：$&'],
    ['{{a}} and {{a}}', { a: "$'x$1$$" }, "$'x$1$$ and $'x$1$$"],
    ['没有找到“{{query}}”', {}, '没有找到“{{query}}”'],
    ['{{count}} words', { count: 3 }, '3 words'],
    ['plain', { unused: 'x' }, 'plain'],
  ])('%s with %j', (text, params, expected) => {
    expect(fillPlaceholders(text, params)).toBe(expected);
  });
});

describe('translate', () => {
  const english = englishMessages as Record<string, string>;
  const saved = english['common.cancel'] as string;
  afterEach(() => {
    english['common.cancel'] = saved;
  });

  it.each([
    ['search.notFound', {}, 'zh-CN', '没有找到“{{query}}”'],
    ['settings.todayWritten', { count: '1,234' }, 'zh-CN', '今天已写 1,234 字'],
    ['settings.todayWritten', { count: '1,234' }, 'en', '1,234 words today'],
    ['settings.firstLineIndentNovel', { novel: '$& 与 $1' }, 'en', 'Current novel: $& 与 $1'],
    ['meta.title', {}, 'en', 'Tamsel | Write a little. That is enough'],
  ] as const)('%s %j in %s', (key, params, language, expected) => {
    expect(translate(key, params, language)).toBe(expected);
  });

  it('falls back to the Chinese text when the English one is empty', () => {
    english['common.cancel'] = '';
    expect(translate('common.cancel', {}, 'en')).toBe('取消');
  });
});
