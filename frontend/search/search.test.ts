import { describe, expect, it } from 'vitest';
import { chapter } from '../testing/testStore';
import type { Chapter } from '../model/records';
import { highlightPieces } from './HighlightedText';
import { searchChapters } from './searchChapters';
import { countOccurrences, fieldSnippets, searchTerms } from './searchText';

function record(id: string, fields: Partial<Chapter>): Chapter {
  return { ...chapter(id, 'novel', 0), ...fields };
}

describe('search terms', () => {
  it.each([
    ['   \u3000 ', []],
    ['苏晴 咖啡店', ['咖啡店', '苏晴']],
    ['Key key\u3000key', ['Key', 'key']],
    ['  ab  abc a ab ', ['abc', 'ab', 'a']],
  ])('%j gives %j', (query, terms) => {
    expect(searchTerms(query)).toEqual(terms);
  });
});

describe('occurrences', () => {
  it.each([
    ['aaaa', 'aa', 2],
    ['aaa', 'aa', 1],
    ['Key KEY key', 'kEy', 3],
    ['a.b a*b', '.', 1],
    ['无', '', 0],
  ])('%j holds %j %i times', (text, term, count) => {
    expect(countOccurrences(text, term)).toBe(count);
  });
});

describe('snippets', () => {
  const filler = (length: number) => '字'.repeat(length);

  it.each([
    ['a hit at 52 starts the field', 52, false],
    ['a hit at 53 is cut in front', 53, true],
  ])('%s', (_name, offset, cut) => {
    const text = `${filler(offset)}钥匙${filler(200)}`;
    const [snippet] = fieldSnippets('正文', text, ['钥匙']);
    expect(snippet?.text.startsWith('…')).toBe(cut);
    expect(snippet?.text.endsWith('…')).toBe(true);
    expect(snippet?.text.replace(/…/g, '').length).toBe(Math.min(offset, 52) + 2 + 72);
  });

  it('near the end of a long text the snippet runs to the end without an ellipsis', () => {
    const [snippet] = fieldSnippets('正文', `${filler(300)}钥匙${filler(10)}`, ['钥匙']);
    expect(snippet?.text).toBe(`…${filler(52)}钥匙${filler(10)}`);
  });

  it('collapses whitespace first, gives two snippets per field, and the whole title once', () => {
    const far = `钥匙${filler(200)}`.repeat(6);
    expect(fieldSnippets('正文', far, ['钥匙'])).toHaveLength(2);
    expect(fieldSnippets('正文', '旧  \n 钥匙', ['钥匙'])[0]?.text).toBe('旧 钥匙');
    const title = `${filler(300)}钥匙 与 门`;
    expect(fieldSnippets('标题', title, ['钥匙', '门'])).toEqual([{ source: '标题', text: title }]);
  });

  it('a letter that grows when lower-cased does not shift the snippet', () => {
    const text = `${'İ'.repeat(60)}key${filler(100)}`;
    const [snippet] = fieldSnippets('正文', text, ['KEY']);
    expect(snippet?.text).toBe(`…${'İ'.repeat(52)}key${filler(72)}…`);
  });
});

describe('searchChapters', () => {
  const chapters = [
    record('a', { title: '雨夜', content: '<p>苏晴走进咖啡店。</p>' }),
    record('b', { title: '苏晴', content: '<p>没有别的地方。</p>', summary: '咖啡店关门了' }),
    record('c', { title: '第三章', content: '<p>只有苏晴。</p>' }),
  ];

  it('finds a chapter only when every term occurs, in one field or in several, in the given order', () => {
    expect(searchChapters(chapters, '苏晴 咖啡店').map((result) => [result.chapterId, result.chapterIndex])).toEqual([
      ['a', 0],
      ['b', 1],
    ]);
    expect(searchChapters(chapters, '   ')).toEqual([]);
  });

  it('counts every term in every field, and Key and key both', () => {
    const [result] = searchChapters([record('k', { title: 'Key', content: '<p>key KEY</p>' })], 'Key key');
    expect(result?.matchCount).toBe(6);
  });

  it('a title-only hit gives the whole title; hits in all five fields give title, two text and one summary snippet', () => {
    const long = '很长的标题'.repeat(40);
    expect(searchChapters([record('t', { title: `${long}钥匙` })], '钥匙')[0]?.snippets).toEqual([{ source: '标题', text: `${long}钥匙` }]);
    const everywhere = record('e', {
      title: '钥匙',
      content: `<p>钥匙${'字'.repeat(300)}钥匙${'字'.repeat(300)}钥匙</p>`,
      summary: '钥匙丢了',
      outline: [{ title: '钥匙', detail: '找到' }],
      eventCards: [{ character: '周远', event: '拿走钥匙', type: '', impact: '门开了' }],
    });
    const [result] = searchChapters([everywhere], '钥匙');
    expect(result?.snippets.map((snippet) => snippet.source)).toEqual(['标题', '正文', '正文', '摘要']);
    expect(result?.matchCount).toBe(7);
  });

  it('searches the story-memory outline and event cards as they are written out', () => {
    const memory = record('m', {
      outline: [{ title: '起', detail: '相遇' }],
      eventCards: [{ character: '周远', event: '离开', type: 'turn', impact: '心碎' }],
    });
    const [result] = searchChapters([memory], '起：相遇 周远：离开；心碎');
    expect(result?.snippets.map((snippet) => [snippet.source, snippet.text])).toEqual([
      ['大纲', '起：相遇'],
      ['人物事件', '周远：离开；心碎'],
    ]);
  });
});

describe('highlighting', () => {
  const marked = (text: string, terms: string[]) =>
    highlightPieces(text, terms).map((piece) => (piece.marked ? `[${piece.text}]` : piece.text)).join('');

  it.each([
    ['a.b and axb', ['a.b'], '[a.b] and axb'],
    ['(1+1)* = 2', ['(1+1)*'], '[(1+1)*] = 2'],
    ['KEY key Key', ['key'], '[KEY] [key] [Key]'],
    ['苏晴与苏', ['苏晴', '苏'], '[苏晴]与[苏]'],
    ['İkey', ['key'], 'İ[key]'],
    ['unchanged', [], 'unchanged'],
  ])('%j with %j', (text, terms, expected) => {
    expect(marked(text, terms)).toBe(expected);
  });
});
