import { describe, expect, it } from 'vitest';
import { normalizeAiHistory } from './aiHistory';
import { normalizeAiConfiguration } from './aiConfiguration';
import {
  normalizeBookshelfPreferences,
  normalizeChapter,
  normalizeCreativeData,
  normalizeInspirationCards,
  normalizeNovel,
} from './normalize';
import { buildLibrarySummaries, chapterTotals } from './summaries';
import { countWords } from './text';
import type { Chapter, Novel } from './records';

const card = (id: unknown, updatedAt: string, extra: object = {}) => ({ id, title: `t-${String(id)}`, content: '', createdAt: updatedAt, updatedAt, ...extra });

describe('normalizeInspirationCards', () => {
  it('keeps the first card of an id, replaces unusable ids and drops empty cards', () => {
    const cards = normalizeInspirationCards([
      card('a', '2024-01-01T00:00:00.000Z'),
      card('a', '2024-05-01T00:00:00.000Z'),
      card('has space', '2024-02-01T00:00:00.000Z'),
      { id: 'blank', title: '  ', content: ' ' },
      'not a card',
      ['not', 'a', 'card'],
    ]);
    expect(cards.map((entry) => entry.id)).toEqual(['inspiration-legacy-2', 'a']);
  });

  it('keeps the first 1,000 of the stored list, newest first', () => {
    const stored = Array.from({ length: 1200 }, (_, index) =>
      card(`c${index}`, new Date(Date.UTC(2024, 0, 1) + index * 1000).toISOString()),
    );
    const cards = normalizeInspirationCards(stored);
    expect(cards).toHaveLength(1000);
    expect(cards[0]?.id).toBe('c999');
    expect(cards.at(-1)?.id).toBe('c0');
  });

  it('derives a missing title from the content and fills unparsable times', () => {
    const [only] = normalizeInspirationCards([{ id: 'x', content: '\n第一行\n第二行', createdAt: 'soon', updatedAt: 7 }]);
    expect(only?.title).toBe('第一行');
    expect(only?.updatedAt).toBe(only?.createdAt);
    expect(Number.isNaN(Date.parse(only?.createdAt ?? ''))).toBe(false);
  });
});

describe('normalizeBookshelfPreferences', () => {
  it.each([
    [null, undefined, { pinnedNovelIds: [], sortMode: 'recent' }],
    [{ pinnedNovelIds: [' a ', 'a', 'b c', false, null, 'gone'], sortMode: 'name' }, ['a', 'z'], { pinnedNovelIds: ['a'], sortMode: 'name' }],
    [{ pinnedNovelIds: 'a', sortMode: 'oldest' }, undefined, { pinnedNovelIds: [], sortMode: 'recent' }],
  ])('%j with known %j', (stored, known, expected) => {
    expect(normalizeBookshelfPreferences(stored, known)).toEqual(expected);
  });

  it('keeps at most 50 pins', () => {
    const ids = Array.from({ length: 60 }, (_, index) => `n${index}`);
    expect(normalizeBookshelfPreferences({ pinnedNovelIds: ids }).pinnedNovelIds).toHaveLength(50);
  });
});

describe('record normalisers', () => {
  it('reads a bare stored chapter with its defaults', () => {
    const chapter = normalizeChapter({ id: 'c', content: '<p>x</p>', aiHistory: [{ id: 'h', content: ' ok ', kind: 'summary' }] }, 'n');
    expect(chapter).toMatchObject({
      novelId: 'n',
      review: null,
      reviewedAt: null,
      analysisUpdatedAt: null,
      outline: [],
      eventCards: [],
      analysisSignature: '',
    });
    expect(chapter.aiHistory.map((entry) => [entry.id, entry.kind, entry.content])).toEqual([['h', 'question', 'ok']]);
  });

  it('reads covers and project types', () => {
    const base = { id: 'n', name: 'n' } as unknown as Novel;
    expect(normalizeNovel({ ...base, coverImage: 'http://x/y.png', projectType: 'poem' })).toMatchObject({ coverImage: null, projectType: 'novel' });
    expect(normalizeNovel({ ...base, coverImage: 'data:image/jpeg;base64,AA', projectType: 'shortStory' })).toMatchObject({
      coverImage: 'data:image/jpeg;base64,AA',
      projectType: 'shortStory',
    });
  });

  it('reads creative data: positions, node kinds, map positions and an outline text from beats', () => {
    const data = normalizeCreativeData(
      {
        novelId: 'other',
        outline: [{ id: 'o2', title: ' 开端 ', detail: ' 雨夜 ', position: 9 }, { id: 'o1', title: '', detail: '' }],
        mindMapNodes: [{ id: 'm', nodeKind: 'odd', mapPosition: { x: 1, y: Number.NaN }, collapsed: 'yes' }],
        characters: [{ id: 'ch', name: '周远', age: 17, customFields: [{ label: 'L', value: 3 }] }],
      },
      'n',
    );
    expect(data.novelId).toBe('n');
    expect(data.outline.map((beat) => beat.position)).toEqual([0, 1]);
    expect(data.outlineText).toBe('## 开端\n雨夜\n\n## 未命名情节点');
    expect(data.mindMapNodes[0]).toMatchObject({ nodeKind: 'main', parentId: null, collapsed: false, position: 0 });
    expect(data.mindMapNodes[0] && 'mapPosition' in data.mindMapNodes[0]).toBe(false);
    expect(data.characters[0]).toMatchObject({ age: '17', role: '', position: 0 });
    expect(data.characters[0]?.customFields[0]).toMatchObject({ label: 'L', value: '3', position: 0 });
    expect(data.characters[0]?.customFields[0]?.id).toMatch(/^field-/);
    expect(data.plotCards).toEqual([]);
  });
});

describe('AI fields of a chapter', () => {
  it('keeps 50 unique, non-empty history entries, newest first', () => {
    const stored = [
      { id: ' dup ', content: 'first', createdAt: '2024-01-01T00:00:00.000Z' },
      { id: 'dup', content: 'second', createdAt: '2025-01-01T00:00:00.000Z' },
      { id: '', content: 'no id' },
      { id: 'blank', content: '   ' },
      { id: 'r', content: 'x', createdAt: '2024-02-01T00:00:00.000Z', review: { totalScore: 'high', oneLine: 'ok' } },
      ...Array.from({ length: 60 }, (_, index) => ({ id: `e${index}`, content: 'c', createdAt: '2020-01-01T00:00:00.000Z' })),
    ];
    const history = normalizeAiHistory(stored);
    expect(history).toHaveLength(50);
    expect(history.slice(0, 2).map((entry) => [entry.id, entry.content])).toEqual([
      ['r', 'x'],
      ['dup', 'first'],
    ]);
    expect('review' in (history[0] ?? {})).toBe(false);
  });

  it.each([
    [{ provider: 'other' }, { provider: 'deepseek', automaticModel: 'deepseek-v4-flash' }],
    [{ provider: 'custom', baseUrl: '  ', qualityModel: ' m ' }, { provider: 'custom', baseUrl: 'https://api.example.com/v1/chat/completions', qualityModel: 'm' }],
    [null, { provider: 'deepseek', qualityModel: 'deepseek-v4-pro' }],
  ])('AI configuration %j', (stored, expected) => {
    expect(normalizeAiConfiguration(stored)).toMatchObject(expected);
  });
});

describe('buildLibrarySummaries', () => {
  const chapter = (id: string, updatedAt: string, content: string) =>
    ({ id, novelId: 'n', title: id, content, updatedAt }) as Chapter;
  const novel = { id: 'n', name: 'n', updatedAt: '2024-01-01T00:00:00.000Z' } as Novel;

  it('counts words in the given language and finds the latest edit', () => {
    const summaries = buildLibrarySummaries(
      [novel, { ...novel, id: 'empty' }],
      [chapter('a', '2024-03-01T00:00:00.000Z', '<p>Hello world</p>'), chapter('b', '2024-02-01T00:00:00.000Z', '<p>你好</p>')],
      [{ novelId: 'n', updatedAt: '2024-04-01T00:00:00.000Z' }],
      'en',
    );
    expect(summaries.n).toEqual({
      novelId: 'n',
      chapterCount: 2,
      totalWords: 4,
      lastEditedAt: '2024-04-01T00:00:00.000Z',
      recentChapterId: 'a',
      recentChapterTitle: 'a',
    });
    expect(summaries.empty).toMatchObject({ chapterCount: 0, recentChapterId: null, recentChapterTitle: '', lastEditedAt: novel.updatedAt });
  });

  it('takes the totals a caller knows for a work instead of its rows, and counts the others', () => {
    const rows = [chapter('a', '2024-03-01T00:00:00.000Z', '<p>你好</p>'), { ...chapter('x', '2024-05-01T00:00:00.000Z', '<p>三个字</p>'), novelId: 'other' }];
    const known = { n: { chapterCount: 7, totalWords: 900, recent: { id: 'k', title: '已知', updatedAt: '2024-06-01T00:00:00.000Z' } } };
    const summaries = buildLibrarySummaries([novel, { ...novel, id: 'other' }], rows, [], 'zh-CN', known);
    expect(summaries.n).toEqual({
      novelId: 'n',
      chapterCount: 7,
      totalWords: 900,
      lastEditedAt: '2024-06-01T00:00:00.000Z',
      recentChapterId: 'k',
      recentChapterTitle: '已知',
    });
    expect(summaries.other).toMatchObject({ chapterCount: 1, totalWords: 3, recentChapterId: 'x' });
    // The totals of a work's chapters are what the summary would count from them.
    expect(buildLibrarySummaries([novel], [], [], 'zh-CN', { n: chapterTotals([rows[0]!], (row) => countWords(row.content)) }))
      .toEqual(buildLibrarySummaries([novel], [rows[0]!], [], 'zh-CN'));
  });
});
