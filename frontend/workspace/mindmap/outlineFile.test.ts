import { describe, expect, it } from 'vitest';
import { OUTLINE_FILE_LIMIT, readOutlineFile } from './outlineFile';

function picked(name: string, type: string, bytes: Uint8Array) {
  return { name, type, size: bytes.length, arrayBuffer: async () => bytes.slice().buffer as ArrayBuffer };
}

const utf8 = (text: string) => new TextEncoder().encode(text);

/** `size` bytes of "# 纲" followed by ASCII filler. */
function outlineOfSize(size: number): Uint8Array {
  const bytes = new Uint8Array(size).fill(0x61);
  bytes.set(utf8('# 纲\n'));
  return bytes;
}

describe('reading an outline file', () => {
  it('reads a file of exactly 2 MiB and refuses one byte more', async () => {
    const read = await readOutlineFile(picked('a.txt', 'text/plain', outlineOfSize(OUTLINE_FILE_LIMIT)), 'zh-CN');
    expect('text' in read && read.text.length).toBe(200000);
    expect(await readOutlineFile(picked('a.txt', 'text/plain', outlineOfSize(OUTLINE_FILE_LIMIT + 1)), 'zh-CN')).toEqual({
      message: '大纲文件不能超过 2MB。',
    });
  });

  it.each([
    ['a.MARKDOWN', '', true],
    ['a.doc', 'text/plain', true],
    ['a.md', 'application/octet-stream', true],
    ['a.doc', 'application/msword', false],
  ])('%s of type %j is read: %s', async (name, type, read) => {
    const result = await readOutlineFile(picked(name, type, utf8('# 纲')), 'en');
    expect(result).toEqual(read ? { text: '# 纲' } : { message: 'TXT, MD, and Markdown outlines are supported.' });
  });

  it('removes a byte-order mark, refuses a blank text, and reads GB18030 as UTF-8', async () => {
    expect(await readOutlineFile(picked('a.txt', '', utf8('\ufeff# 纲')), 'zh-CN')).toEqual({ text: '# 纲' });
    expect(await readOutlineFile(picked('a.txt', '', utf8(' \n\t')), 'zh-CN')).toEqual({ message: '这个文件没有可导入的文字内容。' });
    const gb18030 = new Uint8Array([0xb8, 0xd9]); // 纲 in GB18030
    const result = await readOutlineFile(picked('a.txt', '', gb18030), 'zh-CN');
    expect('text' in result && result.text).not.toBe('纲');
  });
});
