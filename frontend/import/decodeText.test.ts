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
    expect(decodeManuscriptText(bytes)).toBe(TEXT);
  });

  it('reads GBK (not UTF-8) as GB18030', () => {
    const text = '第二卷：归途\n雨水落在青石板上。';
    expect(decodeManuscriptText(iconv(text, 'GBK'))).toBe(text);
  });

  it('one malformed UTF-8 sequence anywhere sends the whole file to GB18030', () => {
    const bytes = new Uint8Array([...Buffer.from('abc', 'utf8'), 0xc4, 0xe3, 0xba, 0xc3]);
    expect(decodeManuscriptText(bytes)).toBe('abc你好');
  });

  it('malformed GB18030 becomes replacement characters, and only a leading mark is dropped', () => {
    expect(decodeManuscriptText(new Uint8Array([0x61, 0xff, 0x62]))).toBe('a\uFFFDb');
    expect(decodeManuscriptText(new Uint8Array(Buffer.from('a\uFEFFb', 'utf8')))).toBe('a\uFEFFb');
    expect(decodeManuscriptText(utf16('\uFEFFx', false))).toBe('x');
  });
});
