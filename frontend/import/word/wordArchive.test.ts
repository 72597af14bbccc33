import { readFileSync } from 'node:fs';
import path from 'node:path';
import { unzipSync, zipSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import { parseManuscriptFile, type ManuscriptFile } from '../parseManuscriptFile';
import { checkWordArchive, WORD_ARCHIVE_LIMITS, WordArchiveRefused, type WordArchiveRefusal } from './wordArchive';

const MIB = 1024 * 1024;
const wordFile = (bytes: Uint8Array, name = '长夜.docx'): ManuscriptFile => ({
  name,
  size: bytes.byteLength,
  arrayBuffer: async () => bytes.slice().buffer,
});

/**
 * The zip with the inflated size its headers declare for `entry` changed to `declared` (the local
 * header and the central directory both), as a file that lies about its sizes would have it.
 */
function declaring(zip: Uint8Array, entry: string, declared: number): Uint8Array {
  const out = zip.slice();
  const view = new DataView(out.buffer);
  const name = new TextEncoder().encode(entry);
  const nameAt = (offset: number) => name.every((byte, index) => out[offset + index] === byte);
  for (let offset = 0; offset + 46 < out.length; offset += 1) {
    const signature = view.getUint32(offset, true);
    if (signature === 0x04034b50 && nameAt(offset + 30)) view.setUint32(offset + 22, declared, true);
    if (signature === 0x02014b50 && nameAt(offset + 46)) view.setUint32(offset + 24, declared, true);
  }
  return out;
}

const zeros = (bytes: number) => new Uint8Array(bytes);
/** Bytes that do not compress: a zip's directory can declare at most 1,032 inflated bytes for each of them. */
function noise(bytes: number): Uint8Array {
  const out = new Uint8Array(bytes);
  let state = 2463534242;
  for (let index = 0; index < bytes; index += 1) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    out[index] = state & 0xff;
  }
  return out;
}
/** The Word document of the fixtures, written by another program. */
const fixture = () => new Uint8Array(readFileSync(path.join(import.meta.dirname, '..', 'fixtures', 'manuscript.docx')));

function withBrokenDocument(): Uint8Array {
  const parts = unzipSync(fixture());
  parts['word/document.xml'] = new TextEncoder().encode('<w:document><w:body><不是');
  return zipSync(parts);
}

const refusalOf = (checking: Promise<void>) =>
  checking.then(
    () => null,
    (error: unknown) => (error instanceof WordArchiveRefused ? error.refusal : error),
  );

describe('the zip of a Word file, before the reader inflates it', () => {
  const small = { entryBytes: MIB, totalBytes: 1.5 * MIB, entries: 4 };

  it.each<[string, Uint8Array, WordArchiveRefusal | null]>([
    ['entries within the limits pass', zipSync({ 'word/document.xml': zeros(MIB), 'a.xml': zeros(MIB / 4) }), null],
    [
      'an entry that declares more than its limit',
      declaring(zipSync({ 'word/document.xml': noise(4096) }), 'word/document.xml', 2 * MIB),
      { kind: 'entryTooLarge', entry: 'word/document.xml', limitBytes: MIB },
    ],
    [
      'an entry that declares 10 bytes and inflates to more than its limit',
      declaring(zipSync({ 'word/document.xml': zeros(3 * MIB) }), 'word/document.xml', 10),
      { kind: 'entryTooLarge', entry: 'word/document.xml', limitBytes: MIB },
    ],
    [
      'entries that together declare more than the whole may',
      zipSync({ 'a.xml': zeros(0.9 * MIB), 'b.xml': zeros(0.9 * MIB) }),
      { kind: 'totalTooLarge', limitBytes: 1.5 * MIB },
    ],
    [
      'more entries than a Word document has',
      zipSync(Object.fromEntries(Array.from({ length: 5 }, (_, index) => [`part${index}.xml`, zeros(1)]))),
      { kind: 'tooManyEntries', limit: 4 },
    ],
  ])('%s', async (_name, zip, expected) => {
    expect(await refusalOf(checkWordArchive(zip, small))).toEqual(expected);
  });

  it.each([
    ['declares less than it holds, within the limits', declaring(zipSync({ 'a.xml': zeros(0.9 * MIB) }), 'a.xml', 1), /size mismatch/],
    ['declares more than its bytes can hold', declaring(zipSync({ 'a.xml': zeros(10) }), 'a.xml', 1024 * MIB), /invalid zip data/],
  ])('an entry that %s is a damaged file, told in the zip reader’s words', async (_name, zip, reason) => {
    const failure = await refusalOf(checkWordArchive(zip, small));
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toMatch(reason);
  });

  it('a Word document written by another program passes the real limits', async () => {
    await expect(checkWordArchive(fixture(), WORD_ARCHIVE_LIMITS)).resolves.toBeUndefined();
  });
});

describe('what the writer is told about a Word file that cannot be read', () => {
  // Its directory says the document inflates to 1 GiB, as a 1 MB file of repeated text may.
  const bomb = declaring(zipSync({ 'word/document.xml': noise(1.1 * MIB) }), 'word/document.xml', 1024 * MIB);

  it.each([
    ['zh', bomb, '这个 Word 文件解压后过大：其中的 word/document.xml 超过 200MB，远超任何书稿，已停止读取。'],
    ['en', bomb, 'This Word file is too large once unpacked: word/document.xml in it exceeds 200 MB, far beyond any manuscript. Reading was stopped.'],
    ['zh', new TextEncoder().encode('not a zip'), '这个文件不是 Word 文档（.docx），无法读取。'],
    ['en', new TextEncoder().encode('not a zip'), 'This file is not a Word document (.docx) and cannot be read.'],
    // A Word document whose text is broken XML: told as damaged, not in the reader's words.
    ['zh', withBrokenDocument(), /^这个 Word 文件不完整或已损坏/],
    ['en', withBrokenDocument(), /^This Word file is incomplete or damaged/],
  ] as const)('(%s) %#', async (language, bytes, message) => {
    const failure = await parseManuscriptFile(wordFile(bytes), language).then(
      () => null,
      (error: unknown) => error,
    );
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).name).toBe('ManuscriptError');
    if (typeof message === 'string') expect((failure as Error).message).toBe(message);
    else expect((failure as Error).message).toMatch(message);
  });
});
