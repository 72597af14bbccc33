// Turning a text file's bytes into text: a UTF-16 byte-order mark decides first, then strict
// UTF-8, and what is not UTF-8 is read as GB18030 (which covers GBK and GB2312). What did not
// decode is counted, so the import can say so or refuse a file that is not text at all.
import { scanGb18030 } from './gb18030Sequences';

type TextEncodingName = 'utf-16le' | 'utf-16be' | 'utf-8' | 'gb18030';

export interface DecodedText {
  /** The text, without a leading U+FEFF and without U+0000 characters (never text). */
  text: string;
  encoding: TextEncodingName;
  /** GB18030 sequences that were malformed, each now one U+FFFD. */
  invalidSequences: number;
  /** U+0000 characters left out. */
  nulls: number;
  /** Most of what is not white space decoded to U+0000 or U+FFFD: not a text file, or a damaged one. */
  unreadable: boolean;
}

const REPLACEMENT = 0xfffd;

interface Counts {
  nulls: number;
  replacements: number;
  spaces: number;
}

function countCharacters(text: string): Counts {
  const counts: Counts = { nulls: 0, replacements: 0, spaces: 0 };
  for (let index = 0; index < text.length; index += 1) {
    const code = text.charCodeAt(index);
    if (code === 0) counts.nulls += 1;
    else if (code === REPLACEMENT) counts.replacements += 1;
    else if (code === 0x20 || (code >= 0x09 && code <= 0x0d) || code === 0x3000) counts.spaces += 1;
  }
  return counts;
}

const mostlyUnreadable = (unreadable: number, characters: number, spaces: number) => unreadable * 2 > characters - spaces;

function finish(text: string, encoding: TextEncodingName, invalidSequences: number, nulls: number, unreadable: boolean): DecodedText {
  let clean = text.startsWith('\uFEFF') ? text.slice(1) : text;
  if (nulls > 0) clean = clean.replaceAll('\u0000', '');
  return { text: clean, encoding, invalidSequences, nulls, unreadable };
}

/** Decodes only the whole sequences between the malformed ones, and puts one U+FFFD for each of those. */
function decodeGb18030(bytes: Uint8Array, invalid: ReadonlyArray<readonly [number, number]>): string {
  const decoder = new TextDecoder('gb18030');
  if (invalid.length === 0) return decoder.decode(bytes);
  const parts: string[] = [];
  let from = 0;
  for (const [start, end] of invalid) {
    if (start > from) parts.push(decoder.decode(bytes.subarray(from, start)));
    parts.push('\uFFFD');
    from = end;
  }
  if (from < bytes.length) parts.push(decoder.decode(bytes.subarray(from)));
  return parts.join('');
}

export function decodeManuscriptText(bytes: Uint8Array): DecodedText {
  const unicode = (text: string, encoding: TextEncodingName) => {
    const counts = countCharacters(text);
    return finish(text, encoding, 0, counts.nulls, mostlyUnreadable(counts.nulls + counts.replacements, text.length, counts.spaces));
  };
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return unicode(new TextDecoder('utf-16le', { ignoreBOM: true }).decode(bytes.subarray(2)), 'utf-16le');
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return unicode(new TextDecoder('utf-16be', { ignoreBOM: true }).decode(bytes.subarray(2)), 'utf-16be');
  try {
    // One malformed sequence anywhere and the file is not UTF-8; a UTF-8 mark is dropped here.
    return unicode(new TextDecoder('utf-8', { fatal: true }).decode(bytes), 'utf-8');
  } catch {
    const scan = scanGb18030(bytes);
    // A file that is mostly broken is refused before its thousands of pieces are decoded.
    if (mostlyUnreadable(scan.nulls + scan.invalid.length, scan.characters, scan.spaces)) {
      return { text: '', encoding: 'gb18030', invalidSequences: scan.invalid.length, nulls: scan.nulls, unreadable: true };
    }
    return finish(decodeGb18030(bytes, scan.invalid), 'gb18030', scan.invalid.length, scan.nulls, false);
  }
}
