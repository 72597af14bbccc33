// What a file named .docx is, told by its first bytes before any reader opens it: a Word document
// is a zip; a password-protected one and a legacy .doc are OLE compound files, told apart by the
// names of the streams inside (EncryptedPackage, WordDocument); a zip without its closing directory
// was cut short.

/** Why a .docx cannot be read, for the writer: each has its own message. */
export type WordPackageRefusal = 'encrypted' | 'legacyDoc' | 'damaged' | 'notWord';

const COMPOUND_FILE = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
const ZIP_START = [0x50, 0x4b, 0x03, 0x04];
const ZIP_EMPTY = [0x50, 0x4b, 0x05, 0x06];
const ZIP_DIRECTORY_END = [0x50, 0x4b, 0x05, 0x06];
/** The directory's end record is 22 bytes, followed by a comment of at most 65,535. */
const DIRECTORY_END_REACH = 22 + 0xffff;

const startsWith = (bytes: Uint8Array, signature: readonly number[]) => signature.every((byte, index) => bytes[index] === byte);

/** Where `pattern` occurs in `bytes` from `from` on, or -1. */
function indexOf(bytes: Uint8Array, pattern: readonly number[], from = 0): number {
  for (let at = bytes.indexOf(pattern[0]!, from); at >= 0 && at + pattern.length <= bytes.length; at = bytes.indexOf(pattern[0]!, at + 1)) {
    if (pattern.every((byte, index) => bytes[at + index] === byte)) return at;
  }
  return -1;
}

/** A stream name as a compound file's directory writes it (UTF-16 little-endian). */
const streamName = (name: string) => [...name].flatMap((character) => [character.charCodeAt(0), 0]);

function isZip(bytes: Uint8Array): boolean {
  return startsWith(bytes, ZIP_START) || startsWith(bytes, ZIP_EMPTY);
}

/** The reason a file cannot be a Word document, or null when it is a complete zip (its parts are checked later). */
export function wordPackageRefusal(bytes: Uint8Array): WordPackageRefusal | null {
  if (startsWith(bytes, COMPOUND_FILE)) {
    if (indexOf(bytes, streamName('EncryptedPackage')) >= 0 || indexOf(bytes, streamName('EncryptionInfo')) >= 0) return 'encrypted';
    if (indexOf(bytes, streamName('WordDocument')) >= 0) return 'legacyDoc';
    return 'notWord';
  }
  if (!isZip(bytes)) return 'notWord';
  const tail = Math.max(0, bytes.length - DIRECTORY_END_REACH);
  return indexOf(bytes, ZIP_DIRECTORY_END, tail) >= 0 ? null : 'damaged';
}
