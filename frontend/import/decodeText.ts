// Turning a text file's bytes into text: a UTF-16 byte-order mark decides first, then strict
// UTF-8, and what is not UTF-8 is read as GB18030 (which covers GBK and GB2312).

export function decodeManuscriptText(bytes: Uint8Array): string {
  let text: string;
  if (bytes[0] === 0xff && bytes[1] === 0xfe) {
    text = new TextDecoder('utf-16le', { ignoreBOM: true }).decode(bytes.subarray(2));
  } else if (bytes[0] === 0xfe && bytes[1] === 0xff) {
    text = new TextDecoder('utf-16be', { ignoreBOM: true }).decode(bytes.subarray(2));
  } else {
    try {
      // One malformed sequence anywhere and the file is not UTF-8; a UTF-8 mark is dropped here.
      text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      text = new TextDecoder('gb18030').decode(bytes);
    }
  }
  return text.startsWith('\uFEFF') ? text.slice(1) : text;
}
