// The import's own messages, Chinese and English.
import { pickText, type InterfaceLanguage } from '../i18n/language';
import type { ImportLanguage } from './manuscript';
import type { WordArchiveRefusal } from './wordArchive';

type Pair = readonly [chinese: string, english: string];

const TEXTS = {
  fileTooLarge: ['文件不能超过 20MB。', 'The file must be 20MB or smaller.'],
  wrongExtension: [
    '请选择 .txt 或 .docx 文件，暂不支持旧版 .doc。',
    'Choose a .txt or .docx file. Legacy .doc files are not supported yet.',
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
} as const satisfies Record<string, Pair>;

export type ImportTextKey = keyof typeof TEXTS;

/** The import names its language by the manuscript's ('zh' | 'en'); the texts follow the interface's. */
const interfaceLanguage = (language: ImportLanguage): InterfaceLanguage => (language === 'en' ? 'en' : 'zh-CN');

export function importText(key: ImportTextKey, language: ImportLanguage): string {
  const pair: Pair = TEXTS[key];
  return pickText(...pair, interfaceLanguage(language));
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

/** A Word file the reader could not read, with the reader's own reason. */
export function wordUnreadableText(reason: string, language: ImportLanguage): string {
  const shown = interfaceLanguage(language);
  const detail = reason === '' ? '' : pickText(`：${reason}`, `: ${reason}`, shown);
  return pickText(`无法读取这个 Word 文件${detail}`, `Could not read this Word file${detail}`, shown);
}
