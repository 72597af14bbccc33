// Which normalised lines open a volume or a chapter by what they say. Each pattern covers the whole
// line. Real files put more around a heading than the bare 第一章: a site's prefix (正文, 《书名》目录,
// VIP章节, 【书库】), a volume's title after a space (第一卷 白马出凉州), a bare 第一回 whose title
// stands on the next line; and their body lines begin with 第四回中… or 前言少述… . The rules here
// read one line; those that weigh a line against the file (indentation, the next line) are in lines.ts.
import { IMPORT_LIMITS } from '../manuscript';

export const NUMERALS = '[0-9０-９〇零一二三四五六七八九十百千万兩两壹贰貳叁參肆伍陆陸柒捌玖拾佰仟]+';
const SEPARATOR = '[：:、.．\\-—]';

export type HeadingKind = 'volume' | 'chapter';

export interface TextHeading {
  kind: HeadingKind;
  /** The heading as the title of its volume or chapter: the line without a site's prefix. */
  title: string;
  /** Only the label (第一回, 第三章：), so the title may stand on the next line. */
  bare: boolean;
}

// 第一卷, 卷三 … then nothing, or a separator and any text: 第一卷：风起.
const VOLUME_LABEL = `(?:第\\s*${NUMERALS}\\s*[卷部集篇]|[卷部集篇]\\s*${NUMERALS})`;
const VOLUME_LINE = new RegExp(`^${VOLUME_LABEL}(?:\\s*${SEPARATOR}.*)?$`, 'is');
// 第一卷 白马出凉州: a 卷 and a short title after a space, as web novels lay their volumes out.
const SPACED_VOLUME_LINE = new RegExp(`^(?:第\\s*${NUMERALS}\\s*卷|卷\\s*${NUMERALS})\\s+(?<title>\\S.*)$`, 's');
const SPACED_VOLUME_TITLE = 30;

const NUMBERED_CHAPTER = `第\\s*${NUMERALS}\\s*[章回节節话話篇]`;
const CHAPTER_WORD = '(?:序章|序言|楔子|引子|前言|后记|後記|尾声|尾聲|终章|終章|番外)';
const CHAPTER_LABEL = new RegExp(
  [`^${NUMBERED_CHAPTER}`, `^${CHAPTER_WORD}`, '^chapter\\s+[0-9ivxlcdm]+\\b', '^(?:prologue|epilogue)\\b'].join('|'),
  'i',
);

// A site's words before the heading, dropped from its title: 正文 第一回, 《西游记》目录 第一回,
// VIP章节 第十章, 【天涯书库】第一回. Only before a numbered chapter.
const PREFIX = /^(?:正文|VIP章节|VIP|《[^》]{0,30}》\s*(?:目录|目錄|正文)?|【[^】]{1,20}】|〖[^〗]{1,20}〗|\[[^\]]{1,20}\]|［[^］]{1,20}］)\s*/i;
const NUMBERED_CHAPTER_START = new RegExp(`^${NUMBERED_CHAPTER}`);

/** Punctuation that only a sentence holds, never a label's separator. */
const SENTENCE_PUNCTUATION = /[，,。；;！!？?]/;

/**
 * Whether what follows a label keeps the line a heading: nothing, a space or separator and a
 * title, or a numeral (番外三); text run on to the label is a heading only when it holds no
 * sentence's punctuation (第一章风起, not 第四回中既将…，此回则… or 前言少述，且说…).
 */
function headingRest(rest: string): boolean {
  if (rest === '' || /^[\s：:、.．\-—]/.test(rest)) return true;
  return !SENTENCE_PUNCTUATION.test(rest);
}

const BARE_REST = new RegExp(`^\\s*${SEPARATOR}?\\s*$`);
const BARE_VOLUME = new RegExp(`^${VOLUME_LABEL}\\s*${SEPARATOR}?\\s*$`);

function chapterHeading(line: string): TextHeading | null {
  const label = CHAPTER_LABEL.exec(line);
  if (!label || line.length > IMPORT_LIMITS.chapterHeading) return null;
  const rest = line.slice(label[0].length);
  if (!headingRest(rest)) return null;
  return { kind: 'chapter', title: line, bare: BARE_REST.test(rest) };
}

/** A heading by its text alone (`line` normalised), or null. */
export function textHeading(line: string): TextHeading | null {
  if (line === '') return null;
  if (line.length <= IMPORT_LIMITS.volumeHeading && VOLUME_LINE.test(line)) {
    return { kind: 'volume', title: line, bare: BARE_VOLUME.test(line) };
  }
  const spaced = SPACED_VOLUME_LINE.exec(line);
  if (spaced && spaced.groups!.title!.length <= SPACED_VOLUME_TITLE && !SENTENCE_PUNCTUATION.test(spaced.groups!.title!)) {
    return { kind: 'volume', title: line, bare: false };
  }
  const prefix = PREFIX.exec(line);
  if (prefix && prefix[0].length < line.length) {
    const rest = line.slice(prefix[0].length);
    if (NUMBERED_CHAPTER_START.test(rest)) return chapterHeading(rest);
  }
  return chapterHeading(line);
}

/** `line` is normalised; `headingLevel` is the Word heading level, if any. */
export function isVolumeHeading(line: string, headingLevel: number | null): boolean {
  if (line === '' || line.length > IMPORT_LIMITS.volumeHeading) return false;
  return textHeading(line)?.kind === 'volume' || (headingLevel === 1 && /[卷部集]$/.test(line));
}

export function isChapterHeading(line: string, headingLevel: number | null): boolean {
  if (line === '' || line.length > IMPORT_LIMITS.chapterHeading) return false;
  return textHeading(line)?.kind === 'chapter' || (headingLevel !== null && headingLevel >= 2 && headingLevel <= 4);
}

const CONTENTS_LINE = /^(?:目录|目錄|table\s+of\s+contents)$/i;

/** The heading of a table of contents. */
export function isContentsHeading(line: string): boolean {
  return CONTENTS_LINE.test(line);
}

// A line that ends a sentence cannot be a heading: 。．，；、 or a dash after it; a long line
// ending in ！？… neither (a short one can: 第五章 你是谁？).
const SENTENCE_END = /(?:[。．，,；;、]|——|—)$/;
const EXCLAIMED_END = /[！!？?…]$/;
const LONG_EXCLAIMED = 30;

/** A line of the text that reads as a sentence, not as a heading, whatever its first words. */
export function readsAsSentence(line: string): boolean {
  return (
    line.length > IMPORT_LIMITS.textHeading ||
    SENTENCE_END.test(line) ||
    (line.length >= LONG_EXCLAIMED && EXCLAIMED_END.test(line))
  );
}

/** A sentence's punctuation anywhere in the line, as a title rarely has. */
export function holdsSentencePunctuation(line: string): boolean {
  return SENTENCE_PUNCTUATION.test(line) || /[。．；：:、“”「」『』（）()…—]/.test(line);
}
