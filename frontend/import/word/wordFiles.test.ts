// Word documents written by LibreOffice (fixtures/make-fixtures.sh), read as the writer would
// choose them: their notes, numbered lists, tracked changes, comments, images and generated
// table of contents each come in or are told, and a file that is no Word document is told why.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import type { ImportLanguage, ImportPreview } from '../manuscript';
import { fileOf, previewShape } from '../fixtures/previewShape';
import { parseManuscriptFile } from '../parseManuscriptFile';

const fixture = (name: string) => new Uint8Array(readFileSync(path.join(import.meta.dirname, '..', 'fixtures', name)));

const shape = (preview: ImportPreview) => previewShape(preview, (html) => html);

describe('a Word document with notes, lists, tracked changes, a comment and an image', () => {
  const chapters = {
    name: '风起云涌',
    author: null,
    volumes: [],
    sections: [
      ['风起', null, '<p>他从凉州来①，一路向东。</p><p>他终于开口。</p><p>①一封旧信</p><p>②半块玉佩</p><p>① 凉州，今甘肃武威。</p>'],
      ['云涌', null, '<p>城门外站着一个人。</p><p>(1)辰时出城</p><p>(2)十里亭见</p><p>灯下看图。</p>'],
    ],
  };

  it.each([
    [
      'zh',
      [
        '1 条脚注或尾注已移到所在章节的末尾，按 ①② 编号，不带跳转链接。',
        'Word 文件中的 2 处修订已按“接受修订”导入。',
        'Word 文件中的 1 条批注没有导入。',
        'Word 文件中的 1 张图片没有导入（只导入文字）。',
      ],
    ],
    [
      'en',
      [
        '1 footnote or endnote was moved to the end of its chapter, numbered ①②…, without links.',
        '2 tracked changes in the Word file were accepted.',
        '1 comment in the Word file was left out.',
        '1 image in the Word file was left out (only text is imported).',
      ],
    ],
  ] as const)('(%s) keeps the text as Word shows it and tells each thing left out', async (language: ImportLanguage, warnings) => {
    const preview = await parseManuscriptFile(fileOf('风起云涌.docx', fixture('word-chapters.docx')), language);
    expect(shape(preview)).toEqual(chapters);
    expect([...preview.warnings].sort()).toEqual([...warnings].sort());
  });
});

describe('a Word document with a title, an author, part headings and a generated table of contents', () => {
  it.each([
    ['zh', 'Word 自动生成的目录（6 行）没有导入，章节以正文中的标题为准。'],
    ['en', 'Word’s generated table of contents (6 lines) was left out; the chapters follow the headings in the text.'],
  ] as const)('(%s) its parts are volumes and the table of contents is left out', async (language, warning) => {
    const preview = await parseManuscriptFile(fileOf('长河.docx', fixture('word-volumes.docx')), language);
    const found = shape(preview);
    expect({ ...found, sections: found.sections.map(([title, volume]) => [title, volume]) }).toEqual({
      name: '长河',
      author: '某某',
      volumes: ['风起篇', '云涌篇'],
      sections: [
        ['frontMatter', null],
        ['第一章出发', '风起篇'],
        ['第二章归来', '风起篇'],
        ['第一章重逢', '云涌篇'],
      ],
    });
    expect(found.sections[0]![2]).toContain('作者：某某');
    expect(preview.warnings).toContain(warning);
  });
});

/**
 * The first sectors of a password-protected Word file: an OLE compound file whose directory holds
 * the EncryptionInfo and EncryptedPackage streams (what Word and WPS write when a password is set).
 */
function encryptedWordFile(): Uint8Array {
  const bytes = new Uint8Array(512 * 3);
  bytes.set([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1]);
  const view = new DataView(bytes.buffer);
  view.setUint16(0x18, 0x3e, true);
  view.setUint16(0x1a, 3, true);
  view.setUint16(0x1c, 0xfffe, true);
  view.setUint16(0x1e, 9, true);
  view.setUint16(0x20, 6, true);
  view.setUint32(0x2c, 1, true);
  view.setUint32(0x30, 1, true);
  const entry = (index: number, name: string, type: number) => {
    const at = 1024 + index * 128;
    [...name].forEach((character, offset) => view.setUint16(at + offset * 2, character.charCodeAt(0), true));
    view.setUint16(at + 64, (name.length + 1) * 2, true);
    bytes[at + 66] = type;
  };
  entry(0, 'Root Entry', 5);
  entry(1, 'EncryptionInfo', 2);
  entry(2, 'EncryptedPackage', 2);
  return bytes;
}

describe('a file named .docx that cannot be read', () => {
  const whole = fixture('word-chapters.docx');
  const files = {
    'a password-protected document': encryptedWordFile(),
    'a legacy .doc renamed': fixture('word-legacy.docx'),
    'a download cut short': whole.slice(0, Math.floor(whole.length / 2)),
    'a text file renamed': new TextEncoder().encode('第一章 风起\n他从凉州来。'),
  };
  const messages = {
    zh: [
      '这个 Word 文件设有打开密码，无法读取。请在 Word 或 WPS 中取消密码后另存一份，再导入那一份。',
      '这是旧版 Word 文档（.doc），只是扩展名改成了 .docx。请在 Word、WPS 或 LibreOffice 中打开它，另存为 .docx 后再导入。',
      '这个 Word 文件不完整或已损坏（可能没有下载或复制完），无法读取。请重新获取这个文件，或在 Word 中打开后另存一份再导入。',
      '这个文件不是 Word 文档（.docx），无法读取。',
    ],
    en: [
      'This Word file is protected by a password and cannot be read. Remove the password in Word or WPS, save a copy, and import that copy.',
      'This is a legacy Word document (.doc) with a .docx name. Open it in Word, WPS, or LibreOffice, save it as .docx, and import that file.',
      'This Word file is incomplete or damaged (perhaps it was not fully downloaded or copied) and cannot be read. Get the file again, or open it in Word and save a copy to import.',
      'This file is not a Word document (.docx) and cannot be read.',
    ],
  };
  const cases = (['zh', 'en'] as const).flatMap((language) =>
    Object.entries(files).map(([kind, bytes], index) => [language, kind, bytes, messages[language][index]!] as const),
  );

  it.each(cases)('(%s) %s is told why', async (language, _kind, bytes, message) => {
    await expect(parseManuscriptFile(fileOf('书稿.docx', bytes), language)).rejects.toThrow(message);
  });
});
