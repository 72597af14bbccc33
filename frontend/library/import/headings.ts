// Which normalised lines open a volume or a chapter. Each pattern covers the whole line.
import { IMPORT_LIMITS } from './manuscript';

const NUMERALS = '[0-9０-９〇零一二三四五六七八九十百千万兩两壹贰貳叁參肆伍陆陸柒捌玖拾佰仟]+';
const SEPARATOR = '[：:、.．\\-—]';

// 第一卷, 卷三 … then nothing, or a separator and any text: 第一卷：风起, not 第一卷 风起.
const VOLUME_LINE = new RegExp(`^(?:第\\s*${NUMERALS}\\s*[卷部集篇]|[卷部集篇]\\s*${NUMERALS})(?:\\s*${SEPARATOR}.*)?$`, 'is');

const CHAPTER_LINE = new RegExp(
  [
    `^第\\s*${NUMERALS}\\s*[章回节節话話篇]`,
    '^(?:序章|序言|楔子|引子|前言|后记|後記|尾声|尾聲|终章|終章|番外)',
    '^chapter\\s+[0-9ivxlcdm]+\\b',
    '^(?:prologue|epilogue)\\b',
  ].join('|'),
  'i',
);

/** `line` is normalised; `headingLevel` is the Word heading level, if any. */
export function isVolumeHeading(line: string, headingLevel: number | null): boolean {
  if (line === '' || line.length > IMPORT_LIMITS.volumeHeading) return false;
  return VOLUME_LINE.test(line) || (headingLevel === 1 && /[卷部集]$/.test(line));
}

export function isChapterHeading(line: string, headingLevel: number | null): boolean {
  if (line === '' || line.length > IMPORT_LIMITS.chapterHeading) return false;
  return CHAPTER_LINE.test(line) || (headingLevel !== null && headingLevel >= 2 && headingLevel <= 4);
}

const CONTENTS_LINE = /^(?:目录|目錄|table\s+of\s+contents)$/i;

/** The heading of a table of contents, skipped while no section is open. */
export function isContentsHeading(line: string): boolean {
  return CONTENTS_LINE.test(line);
}
