import { execFileSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';
import { decodeManuscriptText } from './decodeText';

// 𠮷 and 😀 take four bytes in GB18030 and a surrogate pair in UTF-16.
const TEXT = '万里山河\r\n\r\n第一章 风起 𠮷😀\n她说：“走吧。”';

/** Bytes written by the system's own converter, not by the code under test. */
function iconv(text: string, encoding: string): Uint8Array {
  return new Uint8Array(execFileSync('iconv', ['-f', 'UTF-8', '-t', encoding], { input: Buffer.from(text, 'utf8') }));
}

function utf16(text: string, bigEndian: boolean): Uint8Array {
  const bytes = Buffer.from(`\uFEFF${text}`, 'utf16le');
  if (bigEndian) bytes.swap16();
  return new Uint8Array(bytes);
}

describe('decoding a text file', () => {
  it.each([
    ['UTF-16 little-endian with its mark', utf16(TEXT, false)],
    ['UTF-16 big-endian with its mark', utf16(TEXT, true)],
    ['UTF-8', new Uint8Array(Buffer.from(TEXT, 'utf8'))],
    ['UTF-8 with a byte-order mark', new Uint8Array(Buffer.from(`\uFEFF${TEXT}`, 'utf8'))],
    ['GB18030 with four-byte characters', iconv(TEXT, 'GB18030')],
  ])('%s gives the same text', (_, bytes) => {
    expect(decodeManuscriptText(bytes).text).toBe(TEXT);
  });

  it('reads GBK (not UTF-8) as GB18030', () => {
    const text = '第二卷：归途\n雨水落在青石板上。';
    expect(decodeManuscriptText(iconv(text, 'GBK')).text).toBe(text);
  });

  it('one malformed UTF-8 sequence anywhere sends the whole file to GB18030', () => {
    const bytes = new Uint8Array([...Buffer.from('abc', 'utf8'), 0xc4, 0xe3, 0xba, 0xc3]);
    expect(decodeManuscriptText(bytes).text).toBe('abc你好');
  });

  it('malformed GB18030 becomes replacement characters, and only a leading mark is dropped', () => {
    expect(decodeManuscriptText(new Uint8Array([0x61, 0xff, 0x62])).text).toBe('a\uFFFDb');
    expect(decodeManuscriptText(new Uint8Array(Buffer.from('a\uFEFFb', 'utf8'))).text).toBe('a\uFEFFb');
    expect(decodeManuscriptText(utf16('\uFEFFx', false)).text).toBe('x');
  });

  // The web's encoding standard decides how much a broken sequence takes: an ASCII byte that cannot be a
  // second byte, and the bytes after the lead of a broken four-byte sequence, are read again as themselves.
  const gb = (...parts: Array<string | number[]>) =>
    new Uint8Array(parts.flatMap((part) => (typeof part === 'string' ? [...iconv(part, 'GB18030')] : part)));
  it.each([
    ['a lead byte before a space', gb('你', [0x81], ' 好'), '你\uFFFD 好', 1],
    // A letter after a lead byte is a second byte like any other: 81 61 is 乤.
    ['a lead byte before a letter', gb('你', [0x81], 'a好'), '你乤好', 0],
    ['a lead byte before a byte no sequence takes', gb('你', [0x81, 0xff], '好'), '你\uFFFD好', 1],
    ['a lead byte and a digit before a letter', gb('你', [0x81, 0x30], 'A好'), '你\uFFFD0A好', 1],
    // 81 30 81 41: the lead alone is broken; 0, then 81 41 (丄) are read again.
    ['a four-byte sequence broken at its fourth byte', gb([0x81, 0x30, 0x81], 'A好'), '\uFFFD0\u4E04好', 1],
    ['a four-byte sequence naming no character', gb('甲', [0x84, 0x31, 0xa5, 0x30], '乙'), '甲\uFFFD乙', 1],
    ['a lead byte at the end', gb('甲乙', [0x81]), '甲乙\uFFFD', 1],
    ['0xFF, twice', gb('甲', [0xff], '乙', [0xff]), '甲\uFFFD乙\uFFFD', 2],
    ['a four-byte character', gb('𠮷与😀'), '𠮷与😀', 0],
  ])('keeps the text in step after %s', (_, bytes, text, invalid) => {
    const decoded = decodeManuscriptText(bytes);
    expect(decoded).toMatchObject({ text, encoding: 'gb18030', invalidSequences: invalid, unreadable: false });
  });

  it.each([
    ['NUL bytes only', new Uint8Array(4096)],
    ['NUL bytes in UTF-16', new Uint8Array([0xff, 0xfe, ...new Uint8Array(4096)])],
    ['bytes that decode to nothing', new Uint8Array(Array.from({ length: 4096 }, (_, index) => (index % 2 === 0 ? 0xff : 0x80 + (index % 7))))],
  ])('%s are no text', (_, bytes) => {
    expect(decodeManuscriptText(bytes).unreadable).toBe(true);
  });

  it('leaves out a few NUL characters in a text and counts them', () => {
    expect(decodeManuscriptText(new Uint8Array(Buffer.from('甲\u0000乙\u0000', 'utf8')))).toMatchObject({ text: '甲乙', nulls: 2, unreadable: false });
  });
});
