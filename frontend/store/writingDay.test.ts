// The day words and writing minutes are booked to, when the clock is set back and moves on again.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { WritingRecord } from '../model/records';
import { freshTestRepositoryEachTest, type TestRepository } from '../testing/testRepository';
import { chapter, novel, startTestStore } from '../testing/testStore';
import { getTodayRecord } from './writingRecords';

let repo: TestRepository;
freshTestRepositoryEachTest((created) => (repo = created));
afterEach(() => {
  vi.useRealTimers();
});

const work = novel('novel-a');
const at = (day: string, time: string) => new Date(`${day}T${time}`);

describe('the writing day', () => {
  it('does not go back with the clock: words and minutes stay on the day being written', async () => {
    vi.useFakeTimers({ now: at('2024-05-02', '21:00:00'), toFake: ['Date'] });
    const test = await startTestStore(repo, { novels: [work], chapters: [chapter('c1', work.id, 0)], currentNovelId: work.id });
    const state = test.state;
    const records = () => [...(repo.stored().writingRecords as WritingRecord[])].sort((a, b) => a.date.localeCompare(b.date));

    // Each row moves the clock, then types into the chapter or counts a writing minute.
    const rows: Array<{ clock: Date; act: () => Promise<void>; today: string }> = [
      { clock: at('2024-05-02', '21:00:00'), act: () => state().saveChapterContent('c1', '<p>一二</p>'), today: '2024-05-02' },
      // The clock is set back a day.
      { clock: at('2024-05-01', '21:05:00'), act: () => state().saveChapterContent('c1', '<p>一二三四</p>'), today: '2024-05-02' },
      { clock: at('2024-05-01', '21:06:00'), act: () => state().addWritingMinute(), today: '2024-05-02' },
      // Once the clock shows a later day than the one written, that day begins.
      { clock: at('2024-05-03', '08:00:00'), act: () => state().saveChapterContent('c1', '<p>一二三四五</p>'), today: '2024-05-03' },
    ];
    for (const row of rows) {
      vi.setSystemTime(row.clock);
      await row.act();
      expect(getTodayRecord(state().writingRecords).date).toBe(row.today);
    }
    expect(records()).toEqual([
      { id: 'writing-2024-05-02', date: '2024-05-02', words: 4, minutes: 1 },
      { id: 'writing-2024-05-03', date: '2024-05-03', words: 1, minutes: 0 },
    ]);
  });
});
