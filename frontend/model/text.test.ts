import { describe, expect, it } from 'vitest';
import { computeContentSignature, countWords, cutUtf16, hasText, isBlank, plainText, summarizeChapterText } from './text';

describe('plainText', () => {
  it.each([
    ['', ''],
    ['<p>一</p><p>二</p>', '一二'],
    ['<p>&lt;b&gt; &amp;&nbsp;x</p>', '<b> & x'],
    ['<p>\u3000 text \u00a0</p>', 'text'],
  ])('%j gives %j', (html, expected) => {
    expect(plainText(html)).toBe(expected);
  });
});

describe('hasText', () => {
  it.each([
    ['', false],
    ['<p></p>', false],
    ['<p><br></p><p></p>', false],
    ['<p>&nbsp; \u3000</p><p>\t</p>', false],
    ['<img src="a.png">', false],
    ['<div><span> </span><b>&#32;</b></div>', false],
    ['<p>一</p>', true],
    ['<p> </p><p>&amp;</p>', true],
    ['<p>&lt;</p>', true],
    ['<ul><li><p> x </p></li></ul>', true],
    ['plain text, no element', true],
  ])('%j holds text: %s, as its plain text says', (html, expected) => {
    expect(hasText(html)).toBe(expected);
    expect(!isBlank(plainText(html))).toBe(expected);
  });
});

describe('countWords', () => {
  const astral = '𠀀'; // a Han character outside the BMP (two UTF-16 units)
  it.each([
    ['', 0, 0],
    ['<p> </p>', 0, 0],
    ['<p>Hello world</p>', 10, 2],
    ['<p>one</p><p>two</p>', 6, 2],
    ['<p>你好world</p>', 7, 3],
    [`<p>${astral}</p>`, 2, 1],
    [`<p>${astral}字 ok😀</p>`, 7, 3],
    ["<p>don't well-known e-mail</p>", 21, 3],
    ['<p>3.14 —— done</p>', 10, 3],
    ['<p>line<br>break</p><ul><li>a</li><li>b</li></ul>', 11, 4],
    ['<P CLASS="x">A</P><DIV>B</DIV>', 2, 2],
    ['<p>カタカナ ひらがな 한국어</p>', 11, 11],
    // A quoted ">" belongs to the attribute, not to the end of the tag.
    ['<p title="a>b">x</p>', 1, 1],
    ["<p title='a>b'>x</p><p data-x=\"<y>\">z</p>", 2, 2],
  ])('%j counts %i in Chinese and %i in English', (html, chinese, english) => {
    expect(countWords(html, 'zh-CN')).toBe(chinese);
    expect(countWords(html, 'en')).toBe(english);
  });

  it('counts Chinese by default', () => {
    expect(countWords('<p>Hello world</p>')).toBe(10);
  });
});

describe('computeContentSignature', () => {
  it.each([
    ['<p>abc</p>', '3-7aigaz'],
    ['abc', '3-7aigaz'],
    ['<p>你好</p>', '2-1nuxeg6'],
  ])('%j gives %s', (html, signature) => {
    expect(computeContentSignature(html)).toBe(signature);
  });

  it('ignores runs of whitespace but not paragraph joins', () => {
    const oneSpace = computeContentSignature('<p>a b</p>');
    expect(computeContentSignature('<p>a  b</p>')).toBe(oneSpace);
    expect(computeContentSignature('<p>a</p><p>b</p>')).not.toBe(oneSpace);
    expect(computeContentSignature('<p>a</p><p>b</p>')).toBe(computeContentSignature('ab'));
  });
});

describe('summarizeChapterText', () => {
  it.each([
    ['x'.repeat(96), 'x'.repeat(96)],
    ['x'.repeat(97), `${'x'.repeat(96)}……`],
    ['a\n\n b   c', 'a b c'],
    ['', ''],
    // Never splits a surrogate pair at the cut.
    [`${'x'.repeat(95)}😀yy`, `${'x'.repeat(95)}……`],
  ])('%j', (text, expected) => {
    expect(summarizeChapterText(`<p>${text}</p>`)).toBe(expected);
  });
});

describe('cutUtf16', () => {
  it.each([
    ['abc', 5, 'abc'],
    ['abc', 2, 'ab'],
    ['a😀', 2, 'a'],
    ['a😀', 3, 'a😀'],
    ['😀😀', 3, '😀'],
  ])('%j to %i', (text, max, expected) => {
    expect(cutUtf16(text, max)).toBe(expected);
  });
});
