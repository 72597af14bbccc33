import { describe, expect, it } from 'vitest';
import { defaultAiConfiguration } from '../model/aiConfiguration';
import { decodeChapterRow, parseAiConfiguration, parseBookshelfPreferences, parseJsonList, parseJsonValue, type ChapterRow } from './storedText';

describe('stored-text decoders', () => {
  it.each([
    ['', null, []],
    ['   ', null, []],
    ['not json', null, []],
    ['{"a":1}', { a: 1 }, []],
    ['[1,"x"]', [1, 'x'], [1, 'x']],
    ['null', null, []],
    [undefined, null, []],
  ])('%j reads as the value %j and the list %j', (text, value, list) => {
    expect(parseJsonValue(text)).toEqual(value);
    expect(parseJsonList(text)).toEqual(list);
  });

  it('reads AI configurations through the normaliser, with the default for bad text', () => {
    expect(parseAiConfiguration('')).toEqual(defaultAiConfiguration());
    expect(parseAiConfiguration('{')).toEqual(defaultAiConfiguration());
    expect(parseAiConfiguration('{"provider":"ollama","qualityModel":" big "}')).toMatchObject({
      provider: 'ollama',
      baseUrl: 'http://127.0.0.1:11434/v1/chat/completions',
      qualityModel: 'big',
    });
  });

  it('reads bookshelf preferences against the known novels', () => {
    expect(parseBookshelfPreferences('oops', ['a'])).toEqual({ pinnedNovelIds: [], sortMode: 'recent' });
    expect(parseBookshelfPreferences('{"pinnedNovelIds":["a","gone","a"],"sortMode":"name"}', ['a'])).toEqual({
      pinnedNovelIds: ['a'],
      sortMode: 'name',
    });
  });

  it('decodes a chapter row: lists parsed, an empty or non-object review is none, AI history normalised', () => {
    const row: ChapterRow = {
      id: 'c1',
      novelId: 'n1',
      volumeId: null,
      position: 3,
      title: '第一章',
      content: '<p>甲</p>',
      summary: '甲',
      outline: '[{"title":"t","detail":"d"}]',
      eventCards: 'garbage',
      analysisSignature: '',
      analysisUpdatedAt: null,
      review: '',
      reviewedAt: null,
      aiHistory: '[{"id":"h1","kind":"odd","label":"L","content":"C","createdAt":"2024-01-01T00:00:00.000Z"},{"id":""}]',
      createdAt: '2024-01-01T00:00:00.000Z',
      updatedAt: '2024-01-02T00:00:00.000Z',
    };
    const chapter = decodeChapterRow(row);
    expect(chapter).toMatchObject({ id: 'c1', position: 3, outline: [{ title: 't', detail: 'd' }], eventCards: [], review: null });
    expect(chapter.aiHistory).toEqual([
      { id: 'h1', kind: 'question', label: 'L', content: 'C', contentSignature: '', createdAt: '2024-01-01T00:00:00.000Z' },
    ]);
    expect(decodeChapterRow({ ...row, review: '42' }).review).toBeNull();
    expect(decodeChapterRow({ ...row, review: '{"totalScore":80,"oneLine":"好"}' }).review).toEqual({ totalScore: 80, oneLine: '好' });
  });
});
