// The import's own messages, Chinese and English.
import { localeForLanguage, pickText, type InterfaceLanguage } from '../i18n/language';
import { formatCount } from '../i18n/numbers';
import type { ImportLanguage } from './manuscript';
import type { WordArchiveRefusal } from './word/wordArchive';
import type { WordPackageRefusal } from './word/wordPackage';

type Pair = readonly [chinese: string, english: string];

const TEXTS = {
  fileTooLarge: ['文件不能超过 20MB。', 'The file must be 20MB or smaller.'],
  wrongExtension: [
    '请选择 .txt、.md 或 .docx 文件，暂不支持旧版 .doc。',
    'Choose a .txt, .md, or .docx file. Legacy .doc files are not supported yet.',
  ],
  notText: [
    '这个文件的内容大多不是文字（空字符或无法解码的字节），可能不是文本文件，或者已经损坏，没有导入。',
    'Most of this file is not text (null characters or bytes that decode to nothing), so it was not imported. It may not be a text file, or it may be damaged.',
  ],
  noText: ['文件中没有可读取的文字。', 'This file has no readable text.'],
  tooManyChapters: [
    '识别到的章节超过 1200 个，请先拆分文件后分批导入。',
    'This manuscript contains more than 1200 chapters. Please split the file and import it in batches.',
  ],
  nothingExtracted: ['没有提取到可导入的正文。', 'No manuscript content could be extracted.'],
  parseFailed: ['文件解析失败，请换一个文件重试。', 'Could not read this file. Try another file.'],
  noHeadings: [
    '没有识别到章节标题，已按正文导入；你可以在预览中修改章节名。',
    'No chapter headings were detected. The manuscript was imported as one or more manuscript sections.',
  ],
  sectionsSplit: ['超长正文已自动拆成多个部分，避免保存失败。', 'Very long sections were split into smaller parts to keep saving reliable.'],
  wordContentOmitted: [
    'Word 中的复杂排版、图片、批注或修订内容可能未被导入。',
    'Some complex Word formatting, images, comments, or tracked changes were omitted.',
  ],
  manuscriptSection: ['正文', 'Manuscript'],
  frontMatterSection: ['作品相关', 'About this work'],
  contentsSection: ['目录', 'Contents'],
} as const satisfies Record<string, Pair>;

/** Notices that give a count; the English texts choose their own plural. */
const COUNTED = {
  invalidSequences: (n: string, one: boolean): Pair => [
    `文件按 GB18030 读取，其中 ${n} 处字节无法解码，已显示为“\uFFFD”，请核对这些地方的文字。`,
    `The file was read as GB18030. ${n} byte ${one ? 'sequence' : 'sequences'} could not be decoded and ${one ? 'is' : 'are'} shown as “\uFFFD”; check the text there.`,
  ],
  nullsDropped: (n: string, one: boolean): Pair => [
    `已略去文件中的 ${n} 个空字符（U+0000）。`,
    `${n} null ${one ? 'character' : 'characters'} (U+0000) in the file ${one ? 'was' : 'were'} left out.`,
  ],
  paragraphsCut: (n: string, one: boolean): Pair => [
    `有 ${n} 个没有换行的超长段落已在句末断开，每章都保持在可以流畅编辑的长度内。`,
    `${n} very long ${one ? 'paragraph' : 'paragraphs'} without line breaks ${one ? 'was' : 'were'} cut at sentence ends, so that every chapter stays small enough to edit smoothly.`,
  ],
  wordImages: (n: string, one: boolean): Pair => [
    `Word 文件中的 ${n} 张图片没有导入（只导入文字）。`,
    `${n} ${one ? 'image' : 'images'} in the Word file ${one ? 'was' : 'were'} left out (only text is imported).`,
  ],
  wordComments: (n: string, one: boolean): Pair => [`Word 文件中的 ${n} 条批注没有导入。`, `${n} ${one ? 'comment' : 'comments'} in the Word file ${one ? 'was' : 'were'} left out.`],
  wordChanges: (n: string, one: boolean): Pair => [
    `Word 文件中的 ${n} 处修订已按“接受修订”导入。`,
    `${n} tracked ${one ? 'change' : 'changes'} in the Word file ${one ? 'was' : 'were'} accepted.`,
  ],
  wordNotes: (n: string, one: boolean): Pair => [
    `${n} 条脚注或尾注已移到所在章节的末尾，按 ①② 编号，不带跳转链接。`,
    `${n} ${one ? 'footnote or endnote was' : 'footnotes or endnotes were'} moved to the end of ${one ? 'its chapter' : 'their chapters'}, numbered ①②…, without links.`,
  ],
  wordContents: (n: string, one: boolean): Pair => [
    `Word 自动生成的目录（${n} 行）没有导入，章节以正文中的标题为准。`,
    `Word’s generated table of contents (${n} ${one ? 'line' : 'lines'}) was left out; the chapters follow the headings in the text.`,
  ],
} as const satisfies Record<string, (n: string, one: boolean) => Pair>;

export type CountedTextKey = keyof typeof COUNTED;

export type ImportTextKey = keyof typeof TEXTS;

/** The import names its language by the manuscript's ('zh' | 'en'); the texts follow the interface's. */
const interfaceLanguage = (language: ImportLanguage): InterfaceLanguage => (language === 'en' ? 'en' : 'zh-CN');

export function importText(key: ImportTextKey, language: ImportLanguage): string {
  const pair: Pair = TEXTS[key];
  return pickText(...pair, interfaceLanguage(language));
}

/** A notice with a count, written with the interface locale's grouping. */
export function countedText(key: CountedTextKey, count: number, language: ImportLanguage): string {
  const shown = interfaceLanguage(language);
  return pickText(...COUNTED[key](formatCount(count, localeForLanguage(shown)), count === 1), shown);
}

/** The title of the n-th part (from 1) of a section that was split. */
export function partTitle(title: string, n: number, language: ImportLanguage): string {
  return pickText(`${title}（${n}）`, `${title} · Part ${n}`, interfaceLanguage(language));
}

const megabytes = (bytes: number) => Math.round(bytes / (1024 * 1024));

/** A Word file refused before it was inflated (or while it was). */
export function wordRefusalText(refusal: WordArchiveRefusal, language: ImportLanguage): string {
  const shown = interfaceLanguage(language);
  switch (refusal.kind) {
    case 'entryTooLarge':
      return pickText(
        `这个 Word 文件解压后过大：其中的 ${refusal.entry} 超过 ${megabytes(refusal.limitBytes)}MB，远超任何书稿，已停止读取。`,
        `This Word file is too large once unpacked: ${refusal.entry} in it exceeds ${megabytes(refusal.limitBytes)} MB, far beyond any manuscript. Reading was stopped.`,
        shown,
      );
    case 'totalTooLarge':
      return pickText(
        `这个 Word 文件解压后合计超过 ${megabytes(refusal.limitBytes)}MB，远超任何书稿，已停止读取。`,
        `This Word file unpacks to more than ${megabytes(refusal.limitBytes)} MB in all, far beyond any manuscript. Reading was stopped.`,
        shown,
      );
    case 'tooManyEntries':
      return pickText(
        `这个 Word 文件包含超过 ${refusal.limit} 个部件，不像是正常的 Word 文档，已停止读取。`,
        `This Word file holds more than ${refusal.limit} parts, unlike any Word document. Reading was stopped.`,
        shown,
      );
  }
}

/** A file named .docx that is no Word document the reader can open. */
export function wordPackageText(refusal: WordPackageRefusal, language: ImportLanguage): string {
  const shown = interfaceLanguage(language);
  switch (refusal) {
    case 'encrypted':
      return pickText(
        '这个 Word 文件设有打开密码，无法读取。请在 Word 或 WPS 中取消密码后另存一份，再导入那一份。',
        'This Word file is protected by a password and cannot be read. Remove the password in Word or WPS, save a copy, and import that copy.',
        shown,
      );
    case 'legacyDoc':
      return pickText(
        '这是旧版 Word 文档（.doc），只是扩展名改成了 .docx。请在 Word、WPS 或 LibreOffice 中打开它，另存为 .docx 后再导入。',
        'This is a legacy Word document (.doc) with a .docx name. Open it in Word, WPS, or LibreOffice, save it as .docx, and import that file.',
        shown,
      );
    case 'damaged':
      return pickText(
        '这个 Word 文件不完整或已损坏（可能没有下载或复制完），无法读取。请重新获取这个文件，或在 Word 中打开后另存一份再导入。',
        'This Word file is incomplete or damaged (perhaps it was not fully downloaded or copied) and cannot be read. Get the file again, or open it in Word and save a copy to import.',
        shown,
      );
    case 'notWord':
      return pickText('这个文件不是 Word 文档（.docx），无法读取。', 'This file is not a Word document (.docx) and cannot be read.', shown);
  }
}
