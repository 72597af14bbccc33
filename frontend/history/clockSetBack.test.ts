// Chapter history on this device when the clock is set back a day: entries keep the order they were
// made in, in the local-storage document and in IndexedDB alike.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { beforeEach, describe, expect, it } from 'vitest';
import { FakeStorage } from '../testing/testStorage';
import { chapter } from '../testing/testStore';
import type { Chapter } from '../model/records';
import { createChapterHistory, type ChapterHistory } from './chapterHistory';
import { deviceHistoryBackend, HISTORY_DOCUMENT_KEY } from './deviceHistory';
import { openHistoryDatabase } from './historyDatabase';
import { VERSIONS_PER_CHAPTER } from './historyEntries';

const MINUTE = 60_000;
const DAY = 24 * 60 * MINUTE;
const START = Date.parse('2024-05-02T08:00:00.000Z');

let clock: number;
let storage: FakeStorage;

const backends = {
  'the local-storage document': () => deviceHistoryBackend({ storage: () => storage, openDatabase: async () => null }),
  // A budget of nothing moves the entries into IndexedDB at the first write.
  IndexedDB: () => deviceHistoryBackend({ storage: () => storage, openDatabase: openHistoryDatabase, documentBudget: 0 }),
};

function withText(text: string): Chapter {
  return { ...chapter('A', 'novel-a', 0), content: `<p>${text}</p>` };
}

/** Twenty manual versions, a minute apart, then the clock goes back a day. */
async function twentyVersionsThenClockBack(history: ChapterHistory): Promise<void> {
  for (let n = 0; n < VERSIONS_PER_CHAPTER; n += 1) {
    clock = START + n * MINUTE;
    await history.saveManualVersion(withText(`第${n}版`));
  }
  clock = START - DAY;
}

beforeEach(() => {
  globalThis.indexedDB = new IDBFactory();
  storage = new FakeStorage();
  clock = START;
});

describe.each(Object.entries(backends))('with the clock set back a day, history in %s', (_name, backend) => {
  let history: ChapterHistory;
  beforeEach(() => {
    history = createChapterHistory({ backend: () => backend(), now: () => clock });
    history.setChapterHistoryEnabled(true);
  });

  it('keeps a version saved now as the newest, and drops the oldest of the twenty', async () => {
    await twentyVersionsThenClockBack(history);
    const saved = await history.saveManualVersion(withText('拨回时钟后保存'));
    const listed = await history.listChapterHistory('novel-a');
    expect(listed).toHaveLength(VERSIONS_PER_CHAPTER);
    expect(listed[0]).toMatchObject({ id: saved.id, content: '<p>拨回时钟后保存</p>' });
    expect(listed.map((entry) => entry.content)).not.toContain('<p>第0版</p>');
  });

  it('keeps the text a restore replaces, newest of all', async () => {
    await twentyVersionsThenClockBack(history);
    const kept = await history.saveBeforeRestoreSnapshot(withText('恢复前的正文'));
    const listed = await history.listChapterHistory('novel-a');
    expect(listed[0]).toMatchObject({ id: kept?.id, reason: 'before_restore', content: '<p>恢复前的正文</p>' });
  });

  it('takes the next automatic version at once instead of waiting a day for the clock', async () => {
    await history.saveManualVersion(withText('上午'));
    clock = START - DAY;
    const automatic = await history.saveAutomaticSnapshot(withText('下午'), '<p>下午多写一句</p>');
    expect(automatic?.content).toBe('<p>下午</p>');
    // From the new time on the five minutes count again.
    clock += MINUTE;
    expect(history.saveAutomaticSnapshot(withText('下午多写一句'), '<p>下午多写两句</p>')).toBeNull();
  });
});

describe('entries stored by an earlier release', () => {
  it('load in the order of their creation time, and a new one made with the clock set back comes after them', async () => {
    const earlier = [0, 2, 1].map((minutes) => ({
      id: `history-old-${minutes}`,
      novelId: 'novel-a',
      chapterId: 'A',
      kind: 'version',
      reason: 'automatic',
      title: 'A',
      content: `<p>${minutes}</p>`,
      volumeId: null,
      position: 0,
      originalCreatedAt: new Date(START).toISOString(),
      contentSignature: '',
      createdAt: new Date(START + minutes * MINUTE).toISOString(),
      expiresAt: null,
    }));
    storage.items.set(HISTORY_DOCUMENT_KEY, JSON.stringify(earlier));
    const history = createChapterHistory({ backend: backends['the local-storage document'], now: () => START - DAY });
    expect((await history.listChapterHistory('novel-a')).map((entry) => entry.id)).toEqual([
      'history-old-2',
      'history-old-1',
      'history-old-0',
    ]);
    const saved = await history.saveManualVersion(withText('新'));
    expect((await history.listChapterHistory('novel-a')).map((entry) => entry.id)).toEqual([
      saved.id,
      'history-old-2',
      'history-old-1',
      'history-old-0',
    ]);
  });
});
