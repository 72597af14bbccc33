// Reading a manuscript the writer chose: refused when too large or of another kind, else decoded
// (a text or Markdown file) or converted (a Word file), and recognised into the preview of a new work.
import { countedText, importText } from './importTexts';
import { IMPORT_LIMITS, ManuscriptError, type ImportLanguage, type ImportPreview, type ManuscriptFormat, type ReadManuscript } from './manuscript';
import { markdownBlocks } from './markdown/markdownBlocks';
import { recognizeManuscript } from './recognition/recognize';
import { decodeManuscriptText } from './text/decodeText';
import { textFileBlocks } from './text/textBlocks';
import { readWordBlocks } from './word/docxBlocks';

/** What the import needs of a chosen file (a File, or a stand-in in tests). */
export interface ManuscriptFile {
  name: string;
  size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

const FORMATS: Record<string, ManuscriptFormat> = { txt: 'txt', md: 'md', markdown: 'md', docx: 'docx' };

/** The format the part of the name after its last "." names (any case); a name without a "." has none. */
function formatOf(fileName: string): ManuscriptFormat | null {
  const dot = fileName.lastIndexOf('.');
  return dot < 0 ? null : (FORMATS[fileName.slice(dot + 1).toLowerCase()] ?? null);
}

/** Decodes a text file; refuses one that is not text, and notes what did not decode. */
function readText(bytes: Uint8Array, language: ImportLanguage): { text: string; notices: string[] } {
  const decoded = decodeManuscriptText(bytes);
  if (decoded.unreadable) throw new ManuscriptError(importText('notText', language));
  const notices: string[] = [];
  if (decoded.invalidSequences > 0) notices.push(countedText('invalidSequences', decoded.invalidSequences, language));
  if (decoded.nulls > 0) notices.push(countedText('nullsDropped', decoded.nulls, language));
  return { text: decoded.text, notices };
}

export async function readManuscriptFile(file: ManuscriptFile, language: ImportLanguage): Promise<ReadManuscript> {
  if (file.size > IMPORT_LIMITS.fileBytes) throw new ManuscriptError(importText('fileTooLarge', language));
  const format = formatOf(file.name);
  if (!format) throw new ManuscriptError(importText('wrongExtension', language));
  const bytes = await file.arrayBuffer();
  if (format === 'docx') {
    const word = await readWordBlocks(bytes, language);
    return { fileName: file.name, format, blocks: word.blocks, readingNotices: [], wordNotices: word.notices };
  }
  const { text, notices } = readText(new Uint8Array(bytes), language);
  const blocks = format === 'md' ? markdownBlocks(text) : textFileBlocks(text);
  return { fileName: file.name, format, blocks, readingNotices: notices, wordNotices: [] };
}

export async function parseManuscriptFile(file: ManuscriptFile, language: ImportLanguage): Promise<ImportPreview> {
  return recognizeManuscript(await readManuscriptFile(file, language), language);
}
