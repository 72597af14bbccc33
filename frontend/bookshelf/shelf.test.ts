import { describe, expect, it } from 'vitest';
import type { InspirationCard, LibrarySummary, Novel } from '../model/records';
import { coverGradientIndex, coverGradients, coverHash, coverInitials } from './coverPlaceholder';
import { matchesDeleteConfirmation } from '../model/deleteConfirmation';
import { actionFailureMessage } from '../ui/failureMessage';
import { compactNumber, lastEditedText } from './shelfTexts';
import { initialShelfTab, shelfCards, shelfWorks, togglePinnedIds, type ShelfQuery } from './shelfOrder';
import { testNovel } from '../testing/testRecords';

const novel = testNovel;

function summary(novelId: string, lastEditedAt: string): LibrarySummary {
  return { novelId, chapterCount: 1, totalWords: 0, lastEditedAt, recentChapterId: null, recentChapterTitle: '' };
}

const baseQuery: ShelfQuery = {
  tab: 'novel',
  creatorLabEnabled: false,
  search: '',
  locale: 'zh-CN',
  sortMode: 'recent',
  pinnedNovelIds: [],
  summaries: {},
};

const ids = (novels: Novel[]) => novels.map((n) => n.id);

describe('works on the shelf', () => {
  const minuteAgo = novel('a', 'Alpha', { createdAt: '2020-01-01T00:00:00.000Z' });
  const hourAgo = novel('b', 'beta', { createdAt: '2024-06-01T00:00:00.000Z' });
  const unsummarised = novel('c', 'Gamma', { createdAt: '2022-01-01T00:00:00.000Z', updatedAt: '2024-05-01T00:00:00.000Z' });
  const summaries = {
    a: summary('a', '2024-06-10T11:59:00.000Z'),
    b: summary('b', '2024-06-10T11:00:00.000Z'),
  };
  const store = [hourAgo, unsummarised, minuteAgo];

  it.each([
    ['recent: last edit, a work without summary by its updatedAt', 'recent', [], ['a', 'b', 'c']],
    ['created: newest first', 'created', [], ['b', 'c', 'a']],
    ['name: locale collation, case-insensitive A before B', 'name', [], ['a', 'b', 'c']],
    ['a pinned work stays in front whatever the sort mode', 'name', ['c'], ['c', 'a', 'b']],
    ['pinned works among themselves follow the sort mode, not the pin order', 'created', ['a', 'b'], ['b', 'a', 'c']],
  ] as const)('%s', (_name, sortMode, pinnedNovelIds, expected) => {
    expect(ids(shelfWorks(store, { ...baseQuery, sortMode, pinnedNovelIds, summaries }))).toEqual(expected);
  });

  it('works that compare equal keep the store order', () => {
    const same = [novel('x', 'X'), novel('y', 'Y'), novel('z', 'Z')];
    expect(ids(shelfWorks(same, { ...baseQuery, sortMode: 'created' }))).toEqual(['x', 'y', 'z']);
    expect(ids(shelfWorks(same, baseQuery))).toEqual(['x', 'y', 'z']);
  });

  it.each([
    ['abc', ['ABC']],
    ['  bc ', ['ABC']],
    ['', ['ABC', '雪中']],
    ['   ', ['ABC', '雪中']],
    ['雪', ['雪中']],
    ['zzz', []],
  ])('search %j', (search, names) => {
    const shelf = [novel('1', 'ABC'), novel('2', '雪中')];
    expect(shelfWorks(shelf, { ...baseQuery, sortMode: 'name', search }).map((n) => n.name).sort()).toEqual(
      [...names].sort(),
    );
  });

  it('tabs split by type only when short stories are offered', () => {
    const shelf = [novel('n', 'N'), novel('s', 'S', { projectType: 'shortStory' })];
    expect(ids(shelfWorks(shelf, { ...baseQuery, creatorLabEnabled: true }))).toEqual(['n']);
    expect(ids(shelfWorks(shelf, { ...baseQuery, creatorLabEnabled: true, tab: 'shortStory' }))).toEqual(['s']);
    expect(ids(shelfWorks(shelf, { ...baseQuery, creatorLabEnabled: false }))).toEqual(['n', 's']);
  });

  it('the short-story tab opens for an open short story only when short stories are offered', () => {
    const shelf = [novel('n', 'N'), novel('s', 'S', { projectType: 'shortStory' })];
    expect(initialShelfTab(shelf, 's', true)).toBe('shortStory');
    expect(initialShelfTab(shelf, 's', false)).toBe('novel');
    expect(initialShelfTab(shelf, 'n', true)).toBe('novel');
    expect(initialShelfTab(shelf, null, true)).toBe('novel');
  });
});

describe('pins', () => {
  it.each([
    ['pin puts the id in front', ['a', 'b'], 'c', ['c', 'a', 'b']],
    ['unpin removes it', ['a', 'b', 'c'], 'b', ['a', 'c']],
    ['pin of the only pinned work unpins it', ['a'], 'a', []],
  ])('%s', (_name, pinned, id, expected) => {
    expect(togglePinnedIds(pinned, id)).toEqual(expected);
  });

  it('the 51st pin keeps the 50 newest and drops the oldest', () => {
    const fifty = Array.from({ length: 50 }, (_, index) => `novel-${49 - index}`);
    const after = togglePinnedIds(fifty, 'novel-new');
    expect(after).toHaveLength(50);
    expect(after[0]).toBe('novel-new');
    expect(after).not.toContain('novel-0');
    expect(after).toContain('novel-1');
  });
});

describe('inspiration cards on the shelf', () => {
  const card = (id: string, title: string, content: string, updatedAt: string): InspirationCard => ({
    id,
    title,
    content,
    createdAt: updatedAt,
    updatedAt,
  });
  const cards = [
    card('old', 'Rain', 'a wet street', '2024-01-01T00:00:00.000Z'),
    card('new', '雪夜', 'Lantern', '2024-03-01T00:00:00.000Z'),
  ];

  it.each([
    ['', ['new', 'old']],
    ['rain', ['old']],
    ['lantern', ['new']],
    // Title and content are joined by a line break, so a search cannot run across them.
    ['rain a', []],
    ['street', ['old']],
  ])('search %j', (search, expected) => {
    expect(shelfCards(cards, search, 'en-US').map((c) => c.id)).toEqual(expected);
  });
});

describe('last-edit text', () => {
  const now = Date.parse('2024-06-10T12:00:00.000Z');
  const ago = (ms: number) => new Date(now - ms).toISOString();
  const minute = 60_000;
  it.each([
    ['not a time', 'soon', '最近编辑', 'Recently edited'],
    ['30 seconds', ago(30_000), '刚刚', 'Just now'],
    ['in the future', ago(-5 * minute), '刚刚', 'Just now'],
    ['59 minutes', ago(59 * minute), '59分钟前', '59m ago'],
    ['60 minutes', ago(60 * minute), '1小时前', '1h ago'],
    ['23 h 59 min', ago((23 * 60 + 59) * minute), '23小时前', '23h ago'],
    ['29 days', ago(29 * 24 * 60 * minute), '29天前', '29d ago'],
  ])('%s', (_name, time, chinese, english) => {
    expect(lastEditedText(time, 'zh-CN', now)).toBe(chinese);
    expect(lastEditedText(time, 'en', now)).toBe(english);
  });

  it('30 days gives a short date', () => {
    const time = '2024-01-05T12:00:00.000Z';
    expect(lastEditedText(time, 'en', Date.parse('2024-02-04T12:00:00.000Z'))).toBe('Jan 5');
    expect(lastEditedText(time, 'zh-CN', Date.parse('2024-02-04T12:00:00.000Z'))).toBe('1月5日');
  });

  it('word totals use compact notation with one fractional digit', () => {
    expect(compactNumber(12345, 'zh-CN')).toBe('1.2万');
    expect(compactNumber(12345, 'en')).toBe('12.3K');
    expect(compactNumber(0, 'en')).toBe('0');
  });
});

/** WCAG contrast of two #rrggbb colours. */
function contrast(one: string, two: string): number {
  const luminance = (hex: string) => {
    const [r, g, b] = [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16) / 255).map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
    return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
  };
  const [light, dark] = [luminance(one), luminance(two)].sort((a, b) => b - a);
  return (light! + 0.05) / (dark! + 0.05);
}

describe('placeholder cover', () => {
  it.each(coverGradients.map((gradient, index) => [index, gradient] as const))('gradient %i keeps its title readable on each of its colours', (_index, gradient) => {
    for (const stop of gradient.stops) expect(contrast(gradient.text, stop)).toBeGreaterThanOrEqual(4.5);
  });

  it('the hash wraps to signed 32 bits like h × 31 + code', () => {
    expect(coverHash('')).toBe(0);
    expect(coverHash('ab')).toBe(97 * 31 + 98);
    const long = 'novel-1718000000000-k3j9xq';
    let expected = 0;
    for (const c of long) expected = Number(BigInt.asIntN(32, BigInt(expected) * 31n + BigInt(c.charCodeAt(0))));
    expect(coverHash(long)).toBe(expected);
    expect(coverGradientIndex(long)).toBe(Math.abs(expected) % 4);
  });

  it('the same id always gives the same gradient, and all four occur', () => {
    const seen = new Set(Array.from({ length: 40 }, (_, index) => coverGradientIndex(`novel-${index}`)));
    expect(seen).toEqual(new Set([0, 1, 2, 3]));
    expect(coverGradientIndex('novel-7')).toBe(coverGradientIndex('novel-7'));
  });

  it.each([
    ['  ', false, '书'],
    ['雪中', false, '雪中'],
    ['长夜将明之时', false, '长夜将明'],
    ['长夜将明之时', true, '长'],
    ['  Moon  ', true, 'M'],
    ['𠀀𠀁𠀂𠀃𠀄', false, '𠀀𠀁𠀂𠀃'],
  ])('initials of %j (compact %s)', (name, compact, expected) => {
    expect(coverInitials(name, compact)).toBe(expected);
  });
});

describe('delete confirmation', () => {
  it.each([
    ['ABC', 'ABC', true],
    ['  ABC  ', 'ABC', true],
    ['abc', 'ABC', false],
    ['A BC', 'ABC', false],
    ['', 'ABC', false],
    ['雪 中', '雪 中', true],
    ['雪中', '雪 中', false],
  ])('typed %j for %j', (typed, name, expected) => {
    expect(matchesDeleteConfirmation(typed, name)).toBe(expected);
  });
});

describe('failure messages', () => {
  it.each([
    [new Error('已经有一本同名小说了。'), 'zh-CN', '已经有一本同名小说了。'],
    [new Error(''), 'zh-CN', '操作失败，请稍后重试。'],
    [{ odd: true }, 'en', 'The action could not be completed.'],
    ['plain text', 'en', 'plain text'],
  ] as const)('%o', (error, language, expected) => {
    expect(actionFailureMessage(error, language)).toBe(expected);
  });
});
