// Reading a TXT or Markdown outline the writer picked: at most 2 MiB, read as UTF-8.
import { pickText, type InterfaceLanguage } from '../../i18n/language';
import { cutUtf16 } from '../../model/text';
import { OUTLINE_TEXT_LENGTH } from '../../model/normalize';

export const OUTLINE_FILE_LIMIT = 2 * 1024 * 1024;
export const OUTLINE_FILE_ACCEPT = '.txt,.md,.markdown,text/plain,text/markdown';

export type OutlineFileResult = { text: string } | { message: string };

interface PickedFile {
  name: string;
  type: string;
  size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export async function readOutlineFile(file: PickedFile, language: InterfaceLanguage): Promise<OutlineFileResult> {
  if (file.size > OUTLINE_FILE_LIMIT) {
    return { message: pickText('大纲文件不能超过 2MB。', 'Outline files must be 2MB or smaller.', language) };
  }
  const knownName = /\.(txt|md|markdown)$/i.test(file.name);
  const knownType = file.type === 'text/plain' || file.type === 'text/markdown';
  if (!knownName && !knownType) {
    return { message: pickText('目前支持 TXT、MD 和 Markdown 文字大纲。', 'TXT, MD, and Markdown outlines are supported.', language) };
  }
  const decoded = new TextDecoder('utf-8').decode(await file.arrayBuffer());
  const text = cutUtf16(decoded.replace(/^\ufeff/, ''), OUTLINE_TEXT_LENGTH);
  if (text.trim() === '') {
    return { message: pickText('这个文件没有可导入的文字内容。', 'This file does not contain importable text.', language) };
  }
  return { text };
}
