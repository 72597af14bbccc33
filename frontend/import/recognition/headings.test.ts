import { describe, expect, it } from 'vitest';
import { hasPageNumber, headingKey, HeadingSet } from './contentsKeys';
import { isChapterHeading, isContentsHeading, isVolumeHeading } from './headings';
import { normalizeLine } from '../text/textBlocks';

const volume = (line: string, level: number | null = null) => isVolumeHeading(normalizeLine(line), level);
const chapter = (line: string, level: number | null = null) => isChapterHeading(normalizeLine(line), level);

describe('volume headings', () => {
  // 第一卷 白马出凉州: a 卷 with a short title after a space is a volume, as web novels write it.
  it.each(['第一卷：风起', '卷三', '第二部', '第一篇', '第 12 卷', '第十卷 — 归途', '集５', '第一卷', '第二卷:', '第一卷 白马出凉州', `卷二 ${'风'.repeat(30)}`])('%s is one', (line) => {
    expect(volume(line)).toBe(true);
  });

  it.each(['卷', '第卷', '第一章', '上卷', '第一卷风起', '第x卷', `第一卷 ${'风'.repeat(31)}`, '第一卷 他走了，天黑了', '第二部 风起'])('%s is not', (line) => {
    expect(volume(line)).toBe(false);
  });

  it('a Word level-1 heading ending in 卷, 部 or 集 is one, whatever comes before', () => {
    expect(volume('上卷', 1)).toBe(true);
    expect(volume('风起之部', 1)).toBe(true);
    expect(volume('终局', 1)).toBe(false);
    expect(volume('上卷', 2)).toBe(false);
  });

  it('is at most 80 characters', () => {
    expect(volume(`第一卷：${'风'.repeat(76)}`)).toBe(true);
    expect(volume(`第一卷：${'风'.repeat(77)}`)).toBe(false);
  });
});

describe('chapter headings', () => {
  it.each([
    '第一章 风起',
    '第一章风起',
    '第 12 章',
    '第十二回：再会',
    '序章',
    '番外三',
    'Chapter 12: The End',
    'CHAPTER IV',
    'Prologue',
    'epilogue: after',
    '第３节',
    '楔子 旧事',
    '　　第二十话　雪夜',
  ])('%s is one', (line) => {
    expect(chapter(line)).toBe(true);
  });

  it.each(['Chapter One', 'Prologues', 'Chapter12', '第章', '这是第一章', '序', 'chapter 12abc'])('%s is not', (line) => {
    expect(chapter(line)).toBe(false);
  });

  it('a Word heading of level 2, 3 or 4 is one whatever it says; levels 1, 5 and 6 are not', () => {
    for (const level of [2, 3, 4]) expect(chapter('风起云涌', level)).toBe(true);
    for (const level of [1, 5, 6, null]) expect(chapter('风起云涌', level)).toBe(false);
  });

  it('is at most 100 characters, and never blank', () => {
    expect(chapter(`第一章 ${'风'.repeat(96)}`)).toBe(true);
    expect(chapter(`第一章 ${'风'.repeat(97)}`)).toBe(false);
    expect(chapter('   ', 2)).toBe(false);
  });

  it('is tried after the volume rule, so 第一篇 within 80 characters is a volume', () => {
    expect(volume('第一篇')).toBe(true);
    expect(volume('第一篇 风起')).toBe(false);
    expect(chapter('第一篇 风起')).toBe(true);
  });
});

it('a table of contents is headed 目录, 目錄 or the words table of contents', () => {
  for (const line of ['目录', '目錄', 'Table of Contents', 'TABLE  OF\tCONTENTS']) expect(isContentsHeading(normalizeLine(line))).toBe(true);
  for (const line of ['目录一', 'contents']) expect(isContentsHeading(normalizeLine(line))).toBe(false);
});

describe('a contents entry and a heading of the body', () => {
  const names = (entry: string, heading: string) => {
    const named = new HeadingSet();
    named.add(headingKey(normalizeLine(entry)));
    return named.has(headingKey(normalizeLine(heading)));
  };

  it.each([
    ['第一章', '第一章 出发'],
    ['第一章：出发', '第一章 出发'],
    ['第一章 出发 …… 1', '第一章出发'],
    ['第1章 出发', '第一章 出发'],
    ['第十二章', '第12章'],
    ['第０１２章', '第十二章'],
    ['第一百零一章', '第101章'],
    ['第一〇一章', '第一百零一章'],
    ['第两千章', '第2000章'],
    ['第十万零一章', '第100001章'],
    ['第三節', '第三节'],
    ['卷三', '第三卷'],
    ['第一卷：风起 …… 1', '第一卷：风起'],
    ['後記', '后记'],
    ['番外三 …… 88', '番外 三'],
    ['CHAPTER 4: The End', 'chapter 4 the end'],
    ['第一章 出发 3', '出发'],
    ['出发\t3', '第一章 出发'],
  ])('%s is %s', (entry, heading) => {
    expect(names(entry, heading)).toBe(true);
  });

  it.each([
    ['第一章 出发', '第一章 归来'],
    ['第一章', '第一回'],
    ['第二章', '第二十章'],
    ['第一章', '第一卷'],
    ['楔子', '序章'],
    ['Chapter 4', 'Chapter iv'],
    ['第一章 出发', '第二章 出发'],
  ])('%s is not %s', (entry, heading) => {
    expect(names(entry, heading)).toBe(false);
  });

  it.each([
    ['第一章 出发 …… 12', true],
    ['第一章 出发……12', true],
    ['序言 … 1', true],
    ['前言 . . . iii', true],
    ['第二卷 云涌 ———— 20', true],
    ['出发\t3', true],
    ['第一章 出发 12', false],
    ['那年他 18', false],
    ['他数到三……', false],
    ['倒计时-3', false],
    [`${'长'.repeat(200)}……1`, false],
  ])('%s ends in a page number: %s', (line, paged) => {
    expect(hasPageNumber(line)).toBe(paged);
  });
});
