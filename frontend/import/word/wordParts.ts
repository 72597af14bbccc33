// The parts of a Word document the import reads before the Word reader does: the main document
// (where the package's relationships say it is), its styles and its numbering. When the main part
// had to change, the package is written again with the new part; the others keep their bytes.
import JSZip from 'jszip';
import { prepareWordDocument, type PreparedDocument } from './wordDocument';

export interface WordPackageParts {
  /** The package to hand to the Word reader. */
  bytes: ArrayBuffer;
  prepared: PreparedDocument;
}

const MAIN_DOCUMENT = /Type="[^"]*\/officeDocument"[^>]*Target="([^"]+)"|Target="([^"]+)"[^>]*Type="[^"]*\/officeDocument"/;

async function text(zip: JSZip, name: string): Promise<string | null> {
  return (await zip.file(name)?.async('string')) ?? null;
}

/** The main part's path and the folder its own parts (styles, numbering) are named from. */
async function mainDocumentPath(zip: JSZip): Promise<string> {
  const relationships = await text(zip, '_rels/.rels');
  const found = relationships ? MAIN_DOCUMENT.exec(relationships) : null;
  const target = found?.[1] ?? found?.[2];
  return target ? target.replace(/^\//, '') : 'word/document.xml';
}

/** Null when the zip holds no Word document. */
export async function readWordParts(bytes: Uint8Array): Promise<WordPackageParts | null> {
  const zip = await JSZip.loadAsync(bytes);
  const mainPath = await mainDocumentPath(zip);
  const document = await text(zip, mainPath);
  if (document === null || zip.file('[Content_Types].xml') === null) return null;
  const folder = mainPath.includes('/') ? mainPath.slice(0, mainPath.lastIndexOf('/') + 1) : '';
  const prepared = prepareWordDocument({
    document,
    styles: await text(zip, `${folder}styles.xml`),
    numbering: await text(zip, `${folder}numbering.xml`),
  });
  if (prepared.document === null) return { bytes: bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer, prepared };
  zip.file(mainPath, prepared.document);
  // Parts that did not change are copied as they were compressed; only the new one is compressed again.
  const rewritten = await zip.generateAsync({ type: 'arraybuffer', compression: 'DEFLATE', compressionOptions: { level: 1 } });
  return { bytes: rewritten, prepared };
}
