import { beforeEach, describe, expect, it } from 'vitest';
import { FakeStorage } from '../testing/testStorage';
import { chapter } from '../testing/testStore';
import type { Chapter } from '../model/records';
import { createChapterHistory, type ChapterHistory } from './chapterHistory';
import { deviceHistoryBackend } from './deviceHistory';
import {
  DELETED_KEPT_MS,
  buildHistoryEntry,
  parseHistoryDocument,
  pruneHistory,
  type ChapterHistoryEntry,
} from './historyEntries';

const MINUTE = 60_000;
const START = Date.parse('2024-05-01T08:00:00.000Z');

let clock: number;
let storage: FakeStorage;
let history: ChapterHistory;

function paragraphOf(length: number, character = '字'): string {
  return `<p>${character.repeat(length)}</p>`;
}

function withText(record: Chapter, html: string): Chapter {
  return { ...record, content: html };
}

beforeEach(() => {
  clock = START;
  storage = new FakeStorage();
  history = createChapterHistory({
    backend: () => deviceHistoryBackend({ storage: () => storage, openDatabase: async () => null }),
    now: () => clock,
  });
  history.setChapterHistoryEnabled(true);
});

describe('automatic snapshots', () => {
  // Each row saves the chapter (as it was) with a new text, `after` minutes after the start.
  const rows: Array<{ name: string; after: number; before: number; now: number; stored: boolean; character?: string }> = [
    { name: 'the first save in the page keeps the text before it', after: 0, before: 400, now: 401, stored: true },
    { name: 'four minutes later a small cut keeps nothing', after: 4, before: 401, now: 391, stored: false },
    { name: 'four minutes later a cut of 40 of 400 keeps the text at once', after: 4, before: 400, now: 360, stored: true, character: '文' },
    { name: 'five minutes after the last snapshot a small change keeps one', after: 9, before: 360, now: 361, stored: true },
    { name: 'a minute later typing keeps nothing', after: 10, before: 361, now: 380, stored: false },
  ];

  it('follows the five-minute and large-deletion rules', async () => {
    const record = chapter('A', 'novel-a', 0);
    const outcomes: boolean[] = [];
    for (const row of rows) {
      clock = START + row.after * MINUTE;
      const entry = await history.saveAutomaticSnapshot(withText(record, paragraphOf(row.before, row.character)), paragraphOf(row.now));
      outcomes.push(entry !== null);
    }
    expect(rows.map((row, index) => [row.name, outcomes[index]])).toEqual(rows.map((row) => [row.name, row.stored]));
    const kept = await history.listChapterHistory('novel-a');
    expect(kept.map((entry) => [entry.reason, entry.content.length])).toEqual([
      ['automatic', paragraphOf(360).length],
      ['automatic', paragraphOf(400).length],
      ['automatic', paragraphOf(400).length],
    ]);
  });

  it.each([
    [150, 130, true],
    [150, 131, false],
    [1000, 900, true],
    [1000, 901, false],
  ])('an old text of %i characters cut to %i is a shrink: %s', async (before, now, stored) => {
    const record = chapter('A', 'novel-a', 0);
    await history.saveManualVersion(withText(record, '<p>earlier</p>'));
    clock += MINUTE;
    const entry = await history.saveAutomaticSnapshot(withText(record, paragraphOf(before)), paragraphOf(now));
    expect(entry !== null).toBe(stored);
  });

  it('keeps nothing for a blank old text, an unchanged text, a text just kept, or while history is off', async () => {
    const record = chapter('A', 'novel-a', 0);
    expect(await history.saveAutomaticSnapshot(withText(record, '<p>  </p>'), '<p>新</p>')).toBeNull();
    expect(await history.saveAutomaticSnapshot(withText(record, '<p>旧</p>'), '<p>旧</p>')).toBeNull();
    await history.saveManualVersion(withText(record, '<p>旧</p>'));
    clock += 10 * MINUTE;
    expect(await history.saveAutomaticSnapshot(withText(record, '<p>旧</p>'), '<p>新</p>')).toBeNull();
    history.setChapterHistoryEnabled(false);
    expect(await history.saveAutomaticSnapshot(withText(chapter('B', 'novel-a', 1), '<p>旧</p>'), '<p>新</p>')).toBeNull();
  });

  it('two snapshots taken together are both kept', async () => {
    const a = withText(chapter('A', 'novel-a', 0), '<p>甲</p>');
    const b = withText(chapter('B', 'novel-a', 1), '<p>乙</p>');
    await Promise.all([history.saveAutomaticSnapshot(a, '<p>甲甲</p>'), history.saveDeletedChapterSnapshot(b)]);
    const kept = await history.listChapterHistory('novel-a');
    expect(kept.map((entry) => entry.chapterId).sort()).toEqual(['A', 'B']);
  });
});

describe('before-restore snapshots', () => {
  it('are taken unless the chapter is blank', async () => {
    expect(await history.saveBeforeRestoreSnapshot(withText(chapter('A', 'n', 0), '<p></p>'))).toBeNull();
    expect((await history.saveBeforeRestoreSnapshot(withText(chapter('A', 'n', 0), '<p>文</p>')))?.reason).toBe('before_restore');
  });
});

describe('pruning', () => {
  function entryAt(minutes: number, overrides: Partial<ChapterHistoryEntry> = {}): ChapterHistoryEntry {
    const entry = buildHistoryEntry(chapter('A', 'novel-a', 0), 'version', 'automatic', START + minutes * MINUTE);
    return { ...entry, id: `history-${minutes}`, ...overrides };
  }

  it('keeps the newest 20 versions of a chapter and the newest 30 deleted chapters of a work', () => {
    const versions = Array.from({ length: 21 }, (_, index) => entryAt(index));
    const deleted = Array.from({ length: 31 }, (_, index) =>
      entryAt(100 + index, { kind: 'deleted', reason: 'chapter_deleted', chapterId: `D${index}`, expiresAt: null }),
    );
    const elsewhere = entryAt(0, { id: 'other-chapter', chapterId: 'B' });
    const kept = pruneHistory([...versions, ...deleted, elsewhere], START + 200 * MINUTE).map((entry) => entry.id);
    expect(kept).not.toContain('history-0');
    expect(kept).toContain('history-1');
    expect(kept).not.toContain('history-100');
    expect(kept).toContain('history-101');
    expect(kept).toContain('other-chapter');
    expect(kept).toHaveLength(20 + 30 + 1);
    expect(kept[0]).toBe('history-130');
  });

  it('drops deleted entries 720 hours after they were taken, and entries whose expiry does not read', async () => {
    await history.saveDeletedChapterSnapshot(withText(chapter('A', 'novel-a', 0), '<p>文</p>'));
    clock += DELETED_KEPT_MS - 1;
    expect(await history.listChapterHistory('novel-a')).toHaveLength(1);
    clock += 1;
    expect(await history.listChapterHistory('novel-a')).toHaveLength(0);
    expect(pruneHistory([entryAt(0, { expiresAt: 'later' })], START)).toEqual([]);
  });

  it('reads a stored value that is not a JSON list as no history, and lists only the asked work', async () => {
    expect(parseHistoryDocument('{broken')).toEqual([]);
    expect(parseHistoryDocument('{"id":"x"}')).toEqual([]);
    storage.items.set('tamsel-chapter-history-preview-v1', 'not json');
    expect(await history.listChapterHistory('novel-a')).toEqual([]);
    await history.saveManualVersion(withText(chapter('A', 'novel-a', 0), '<p>文</p>'));
    await history.saveManualVersion(withText(chapter('B', 'novel-b', 0), '<p>文</p>'));
    expect((await history.listChapterHistory('novel-b')).map((entry) => entry.chapterId)).toEqual(['B']);
  });

  it('listing does not write the pruned list back; the next write does', async () => {
    const record = withText(chapter('A', 'novel-a', 0), '<p>文</p>');
    for (let index = 0; index < 20; index += 1) {
      clock += MINUTE;
      await history.saveManualVersion(record);
    }
    const stored = JSON.parse(storage.items.get('tamsel-chapter-history-preview-v1') ?? '[]') as ChapterHistoryEntry[];
    storage.items.set('tamsel-chapter-history-preview-v1', JSON.stringify([...stored, entryAt(-5, { id: 'oldest' })]));
    const writes = storage.writes;
    expect((await history.listChapterHistory('novel-a')).map((entry) => entry.id)).not.toContain('oldest');
    expect(storage.writes).toBe(writes);
    await history.deleteChapterHistory('none');
    expect(storage.items.get('tamsel-chapter-history-preview-v1')).not.toContain('oldest');
  });
});
