import { describe, expect, it } from 'vitest';
import { createChapterRecord } from './constructors';
import { chapterStructureEntries, moveChapterInOrder, moveVolumeInOrder, normalizeChapterOrder, removeVolumeFromOrder } from './order';
import type { Chapter, Volume } from './records';

const volume = (id: string, position: number): Volume => ({
  id,
  novelId: 'n',
  title: id,
  position,
  createdAt: '',
  updatedAt: '',
});

const chapter = (id: string, volumeId: string | null, position: number): Chapter => ({
  ...createChapterRecord(id, 'n', volumeId, position),
  id,
});

/** "id@volume" in sequence order, checking every position is its index. */
function layout(chapters: readonly Chapter[]): string[] {
  chapters.forEach((entry, index) => expect(entry.position).toBe(index));
  return chapters.map((entry) => `${entry.id}@${entry.volumeId ?? '-'}`);
}

const volumes = [volume('v2', 1), volume('v1', 0)];
const chapters = [chapter('a', null, 0), chapter('b', 'v1', 1), chapter('c', 'v1', 2), chapter('d', 'v2', 3), chapter('e', null, 4)];

describe('normalizeChapterOrder', () => {
  it('puts unfiled chapters first, then each volume in order; unknown volumes count as unfiled', () => {
    const withStray = [...chapters, chapter('f', 'gone', 5)];
    expect(layout(normalizeChapterOrder(withStray, volumes))).toEqual(['a@-', 'e@-', 'f@-', 'b@v1', 'c@v1', 'd@v2']);
  });

  it('orders by the list index when a position is not a whole number', () => {
    const odd = [chapter('x', null, 1.5), chapter('y', null, -1), chapter('z', null, 0)];
    // 1.5 and -1 stand at their list indexes 0 and 1; ties keep the list order.
    expect(layout(normalizeChapterOrder(odd, []))).toEqual(['x@-', 'z@-', 'y@-']);
  });
});

describe('moveChapterInOrder', () => {
  it.each([
    ['within its bucket, index counted without the chapter', 'b', 'v1', 1, ['a@-', 'e@-', 'c@v1', 'b@v1', 'd@v2']],
    ['index past the bucket appends', 'a', 'v1', 99, ['e@-', 'b@v1', 'c@v1', 'a@v1', 'd@v2']],
    ['negative index puts it first', 'd', 'v1', -3, ['a@-', 'e@-', 'd@v1', 'b@v1', 'c@v1']],
    ['fractional index is truncated', 'd', 'v1', 1.9, ['a@-', 'e@-', 'b@v1', 'd@v1', 'c@v1']],
    ['missing volume files it as unfiled', 'c', 'nope', 0, ['c@-', 'a@-', 'e@-', 'b@v1', 'd@v2']],
    ['null target is the unfiled bucket', 'd', null, 1, ['a@-', 'd@-', 'e@-', 'b@v1', 'c@v1']],
    ['unknown chapter only renumbers', 'zz', 'v1', 0, ['a@-', 'e@-', 'b@v1', 'c@v1', 'd@v2']],
  ] as const)('%s', (_name, id, target, index, expected) => {
    expect(layout(moveChapterInOrder(chapters, volumes, id, target, index))).toEqual(expected);
  });

  it('keeps the records of the chapters whose place stays, and makes new ones for the others', () => {
    const ordered = normalizeChapterOrder(chapters, volumes);
    const moved = moveChapterInOrder(ordered, volumes, 'c', 'v1', 0);
    expect(layout(moved)).toEqual(['a@-', 'e@-', 'c@v1', 'b@v1', 'd@v2']);
    expect(moved.map((entry) => ordered.includes(entry))).toEqual([true, true, false, false, true]);
    expect(normalizeChapterOrder(moved, volumes).every((entry, index) => entry === moved[index])).toBe(true);
  });
});

describe('volume moves', () => {
  it.each([
    ['v1', 5, ['v2', 'v1'], ['a@-', 'e@-', 'd@v2', 'b@v1', 'c@v1']],
    ['v2', -1, ['v2', 'v1'], ['a@-', 'e@-', 'd@v2', 'b@v1', 'c@v1']],
    ['missing', 0, ['v1', 'v2'], ['a@-', 'e@-', 'b@v1', 'c@v1', 'd@v2']],
  ] as const)('moving %s to %i', (id, index, volumeOrder, expected) => {
    const moved = moveVolumeInOrder(volumes, chapters, id, index);
    expect(moved.volumes.map((entry) => entry.id)).toEqual(volumeOrder);
    expect(layout(moved.chapters)).toEqual(expected);
  });

  it('renumbers volumes from 0 after a move', () => {
    const moved = moveVolumeInOrder([volume('p', 4), volume('q', 9)], [], 'q', 0);
    expect(moved.volumes.map((entry) => [entry.id, entry.position])).toEqual([
      ['q', 0],
      ['p', 1],
    ]);
  });

  it('removing a volume keeps its chapters, now unfiled behind the unfiled ones', () => {
    const removed = removeVolumeFromOrder(volumes, normalizeChapterOrder(chapters, volumes), 'v1');
    expect(removed.volumes.map((entry) => [entry.id, entry.position])).toEqual([['v2', 0]]);
    expect(layout(removed.chapters)).toEqual(['a@-', 'e@-', 'b@-', 'c@-', 'd@v2']);
  });
});

describe('chapterStructureEntries', () => {
  it('lists every chapter in sequence order with its index', () => {
    const entries = chapterStructureEntries([chapter('y', 'v1', 1), { ...chapter('x', null, 0), volumeId: undefined as unknown as null }]);
    expect(entries).toEqual([
      { id: 'x', volumeId: null, position: 0 },
      { id: 'y', volumeId: 'v1', position: 1 },
    ]);
  });
});
