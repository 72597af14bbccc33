// Where a GB18030 byte stream breaks: the byte ranges the decoder of the web's encoding standard
// turns into one U+FFFD each, found without decoding. The import decodes only the whole sequences
// between them, so a broken sequence is one replacement character and the text after it stays in
// step whatever the engine's own decoder does with it.

export interface Gb18030Scan {
  /** [start, end) of each malformed sequence, in order. */
  invalid: Array<readonly [number, number]>;
  /** Characters that decode to U+0000 or to white space (ASCII only; the rest is counted as text). */
  nulls: number;
  spaces: number;
  /** Characters the file decodes to, a malformed sequence counting as one. */
  characters: number;
}

const isDigit = (byte: number) => byte >= 0x30 && byte <= 0x39;
const isFourByteMiddle = (byte: number) => byte >= 0x81 && byte <= 0xfe;
const isTwoByteTrail = (byte: number) => (byte >= 0x40 && byte <= 0x7e) || (byte >= 0x80 && byte <= 0xfe);

/** A four-byte sequence names a code point in the BMP ranges or from U+10000 on; the pointers between name none. */
function fourBytePointerIsValid(first: number, second: number, third: number, fourth: number): boolean {
  const pointer = (first - 0x81) * 12600 + (second - 0x30) * 1260 + (third - 0x81) * 10 + (fourth - 0x30);
  return pointer <= 39419 || (pointer >= 189000 && pointer <= 1237575);
}

export function scanGb18030(bytes: Uint8Array): Gb18030Scan {
  const invalid: Array<readonly [number, number]> = [];
  let nulls = 0;
  let spaces = 0;
  let characters = 0;
  const broken = (start: number, end: number) => {
    invalid.push([start, end]);
    characters += 1;
  };
  const length = bytes.length;
  let index = 0;
  while (index < length) {
    const byte = bytes[index]!;
    if (byte <= 0x80) {
      if (byte === 0) nulls += 1;
      else if (byte === 0x20 || (byte >= 0x09 && byte <= 0x0d)) spaces += 1;
      characters += 1;
      index += 1;
      continue;
    }
    if (byte === 0xff) {
      broken(index, index + 1);
      index += 1;
      continue;
    }
    // A lead byte: the sequence is two or four bytes long. A byte the standard hands back to the
    // stream (an ASCII byte, or the bytes after the lead of a broken four-byte sequence) is read again.
    if (index + 1 >= length) {
      broken(index, length);
      break;
    }
    const second = bytes[index + 1]!;
    if (isTwoByteTrail(second)) {
      characters += 1;
      index += 2;
    } else if (!isDigit(second)) {
      const end = second < 0x80 ? index + 1 : index + 2;
      broken(index, end);
      index = end;
    } else if (index + 2 >= length) {
      broken(index, length);
      break;
    } else if (!isFourByteMiddle(bytes[index + 2]!)) {
      broken(index, index + 1);
      index += 1;
    } else if (index + 3 >= length) {
      broken(index, length);
      break;
    } else if (!isDigit(bytes[index + 3]!)) {
      broken(index, index + 1);
      index += 1;
    } else {
      if (fourBytePointerIsValid(byte, second, bytes[index + 2]!, bytes[index + 3]!)) characters += 1;
      else broken(index, index + 4);
      index += 4;
    }
  }
  return { invalid, nulls, spaces, characters };
}
