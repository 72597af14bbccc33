import { describe, expect, it } from 'vitest';
import { moveChapterInOrder } from '../model/order';
import { testChapter } from '../testing/testRecords';
import type { Volume } from '../model/records';
import { directoryBuckets, UNFILED_KEY } from './buckets';
import { deleteVolumeConfirmation } from './directoryTexts';
import { moveIndexForDrop, readDropZone } from './dropIndex';
import { cachedWordCount } from '../store/wordCountCache';

const chapter = (id: string, volumeId: string | null, position: number) => testChapter(id, id, volumeId, position);

function volume(id: string, position: number): Volume {
  return { id, novelId: 'n', title: id, position, createdAt: '', updatedAt: '' };
}

// Unfiled A B C; volume V holds D E; volume W is empty.
const volumes = [volume('V', 0), volume('W', 1)];
const chapters = [
  chapter('A', null, 0),
  chapter('B', null, 1),
  chapter('C', null, 2),
  chapter('D', 'V', 3),
  chapter('E', 'V', 4),
];

/** The order after dropping `id` on the zone (volume, index), as the sidebar hands it to the store. */
function drop(id: string, volumeId: string | null, zoneIndex: number): string {
  const buckets = directoryBuckets(chapters, volumes);
  const index = moveIndexForDrop(buckets, id, { volumeId, index: zoneIndex });
  const moved = moveChapterInOrder(chapters, volumes, id, volumeId, index);
  return directoryBuckets(moved, volumes)
    .map((bucket) => `${bucket.key}:${bucket.chapters.map((c) => c.id).join('')}`)
    .join(' ');
}

describe('drop index', () => {
  it.each([
    ['the third of three on the zone before the first', 'C', null, 0, '__unfiled__:CAB V:DE W:'],
    ['the first of three on the zone before the third (downward, same bucket)', 'A', null, 2, '__unfiled__:BAC V:DE W:'],
    ['the first of three on the zone after the last', 'A', null, 3, '__unfiled__:BCA V:DE W:'],
    ['a chapter on its own zone above it changes nothing', 'B', null, 1, '__unfiled__:ABC V:DE W:'],
    ['a chapter on the zone just below it changes nothing', 'B', null, 2, '__unfiled__:ABC V:DE W:'],
    ['the first of a volume on the last zone of another bucket', 'D', null, 3, '__unfiled__:ABCD V:E W:'],
    ['onto the one zone of an empty volume', 'A', 'W', 0, '__unfiled__:BC V:DE W:A'],
    ['from a volume to the unfiled zone before the first', 'E', null, 0, '__unfiled__:EABC V:D W:'],
    ['upward inside a volume', 'E', 'V', 0, '__unfiled__:ABC V:ED W:'],
  ])('%s', (_name, id, volumeId, zoneIndex, expected) => {
    expect(drop(id, volumeId, zoneIndex)).toBe(expected);
  });

  it.each([
    [{ 'data-drop-volume': UNFILED_KEY, 'data-drop-index': '2' }, { volumeId: null, index: 2 }],
    [{ 'data-drop-volume': 'volume-1', 'data-drop-index': '0' }, { volumeId: 'volume-1', index: 0 }],
    [{ 'data-drop-volume': 'volume-1', 'data-drop-index': 'x' }, { volumeId: 'volume-1', index: 0 }],
    [{ 'data-drop-volume': 'volume-1' }, { volumeId: 'volume-1', index: 0 }],
    [{ 'data-drop-index': '1' }, null],
  ])('zone %o reads as %o', (attributes, expected) => {
    const zone = document.createElement('div');
    for (const [name, value] of Object.entries(attributes)) zone.setAttribute(name, value);
    expect(readDropZone(zone)).toEqual(expected);
  });
});

describe('buckets', () => {
  it('a chapter naming a volume the novel does not have is unfiled', () => {
    const buckets = directoryBuckets([chapter('X', 'gone', 0), chapter('Y', 'V', 1)], [volume('V', 0)]);
    expect(buckets.map((b) => [b.key, b.chapters.map((c) => c.id)])).toEqual([
      [UNFILED_KEY, ['X']],
      ['V', ['Y']],
    ]);
  });

  it('volumes in position order, the unfiled bucket always first', () => {
    const buckets = directoryBuckets([], [volume('late', 1), volume('early', 0)]);
    expect(buckets.map((b) => b.key)).toEqual([UNFILED_KEY, 'early', 'late']);
  });
});

describe('volume deletion text', () => {
  it.each([
    [0, 'zh-CN', '删除空分卷“卷一”？'],
    [0, 'en', 'Delete the empty volume “卷一”?'],
    [1, 'en', 'Delete “卷一”? Its 1 chapter will be kept and moved to Unfiled.'],
    [3, 'en', 'Delete “卷一”? Its 3 chapters will be kept and moved to Unfiled.'],
    [3, 'zh-CN', '删除分卷“卷一”？其中 3 个章节会保留，并自动移到“未分卷”。'],
  ] as const)('%i chapters, %s', (count, language, expected) => {
    expect(deleteVolumeConfirmation('卷一', count, language)).toBe(expected);
  });
});

describe('word count cache', () => {
  it('a replaced record is counted again, per language', () => {
    const first = { ...chapter('A', null, 0), content: '<p>Hello world 你好</p>' };
    expect(cachedWordCount(first, 'zh-CN')).toBe(12);
    expect(cachedWordCount(first, 'en')).toBe(4);
    const replaced = { ...first, content: '<p>Hi</p>' };
    expect(cachedWordCount(replaced, 'en')).toBe(1);
    expect(cachedWordCount(first, 'en')).toBe(4);
  });
});
