import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { IMPORT_LIMITS } from './manuscript';
import { parseManuscriptFile, type ManuscriptFile } from './parseManuscriptFile';

function fileOf(name: string, bytes: Uint8Array, size = bytes.byteLength): ManuscriptFile {
  return {
    name,
    size,
    arrayBuffer: async () => bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer,
  };
}

const text = (name: string, content: string) => fileOf(name, new TextEncoder().encode(content));

describe('choosing a file', () => {
  it('reads a file of exactly 20 MiB and refuses one byte more before reading it', async () => {
    // Lines of 99 letters: a long file of ordinary paragraphs.
    const exact = new Uint8Array(IMPORT_LIMITS.fileBytes).fill(0x61);
    for (let end = 99; end < exact.length; end += 100) exact[end] = 0x0a;
    await expect(parseManuscriptFile(fileOf('a.txt', exact), 'zh')).resolves.toMatchObject({ format: 'txt' });
    const unread = fileOf('a.txt', new Uint8Array(0), IMPORT_LIMITS.fileBytes + 1);
    unread.arrayBuffer = () => Promise.reject(new Error('read'));
    await expect(parseManuscriptFile(unread, 'zh')).rejects.toThrow('文件不能超过 20MB。');
    await expect(parseManuscriptFile(unread, 'en')).rejects.toThrow('The file must be 20MB or smaller.');
  });

  it.each([
    ['book.TXT', true],
    ['book.md', true],
    ['book.Markdown', true],
    ['book.docx.txt', true],
    ['book.doc', false],
    ['book', false],
    ['txt', false],
    ['book.txt.', false],
  ])('%s is accepted: %s', async (name, accepted) => {
    const parsing = parseManuscriptFile(text(name, '正文'), 'zh');
    if (accepted) await expect(parsing).resolves.toMatchObject({ sourceFileName: name });
    else await expect(parsing).rejects.toThrow('请选择 .txt、.md 或 .docx 文件，暂不支持旧版 .doc。');
  });
});

describe('a Word document written by another program', () => {
  const fixture = readFileSync(path.join(import.meta.dirname, 'fixtures', 'manuscript.docx'));

  it('gives the title, the volume of its level-1 heading and a chapter per heading 2 to 4', async () => {
    const preview = await parseManuscriptFile(fileOf('长夜.docx', new Uint8Array(fixture)), 'zh');
    expect(preview).toMatchObject({ name: '雨夜来信', sourceFileName: '长夜.docx', format: 'docx' });
    expect(preview.volumes).toEqual([{ id: 'import-volume-1', title: '第一卷', position: 0 }]);
    expect(preview.chapters.map(({ title, volumeId, content }) => [title, volumeId, content])).toEqual([
      ['初见', 'import-volume-1', '<p>雨下了一整夜，<strong>她</strong>没有<em>回头</em>。</p><ul><li>一封旧信</li><li>半块玉佩</li></ul>'],
      // A numbered list keeps its numbers as Word shows them, as text.
      ['再会', 'import-volume-1', '<p>1.辰时出城</p><p>2.十里亭见</p><p>灯下看图。</p>'],
      ['别离', 'import-volume-1', '<p>他终于开口。</p><p>山高水长</p>'],
    ]);
    // The image is told; the paragraph style the reader did not know is its text as any paragraph.
    expect(preview.warnings).toEqual(['Word 文件中的 1 张图片没有导入（只导入文字）。']);
  });

  it('a file that is not a Word document is told so', async () => {
    await expect(parseManuscriptFile(text('坏.docx', 'not a zip'), 'zh')).rejects.toThrow('这个文件不是 Word 文档（.docx），无法读取。');
  });
});
