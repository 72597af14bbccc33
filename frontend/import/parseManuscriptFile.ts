// Reading a manuscript the writer chose: refused when too large or of another kind, else decoded
// (a text file) or converted (a Word file), and recognised into the preview of a new work.
import { decodeManuscriptText } from './decodeText';
import { readWordBlocks } from './docxBlocks';
import { importText } from './importTexts';
import { IMPORT_LIMITS, ManuscriptError, type ImportLanguage, type ImportPreview } from './manuscript';
import { recognizeManuscript } from './recognize';
import { textFileBlocks } from './textBlocks';

/** What the import needs of a chosen file (a File, or a stand-in in tests). */
export interface ManuscriptFile {
  name: string;
  size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

/** The part of the name after its last ".", lower-cased; a name without a "." has none we accept. */
function extensionOf(fileName: string): string | null {
  const dot = fileName.lastIndexOf('.');
  return dot < 0 ? null : fileName.slice(dot + 1).toLowerCase();
}

export async function parseManuscriptFile(file: ManuscriptFile, language: ImportLanguage): Promise<ImportPreview> {
  if (file.size > IMPORT_LIMITS.fileBytes) throw new ManuscriptError(importText('fileTooLarge', language));
  const extension = extensionOf(file.name);
  if (extension !== 'txt' && extension !== 'docx') throw new ManuscriptError(importText('wrongExtension', language));
  const bytes = await file.arrayBuffer();
  if (extension === 'txt') {
    const blocks = textFileBlocks(decodeManuscriptText(new Uint8Array(bytes)));
    return recognizeManuscript({ blocks, fileName: file.name, format: 'txt', language });
  }
  const word = await readWordBlocks(bytes, language);
  return recognizeManuscript({
    blocks: word.blocks,
    fileName: file.name,
    format: 'docx',
    language,
    wordContentOmitted: word.contentOmitted,
  });
}
