// The mirror catch-up after a load waits for the desk to be drawn; the load itself does not.
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { FakeSqlHost } from '../testing/fakeSqlHost';
import { testChapter, testNovel } from '../testing/testRecords';
import { afterDeskShown, DESK_WAIT_LIMIT_MS, deskShown } from './deskShown';
import { SqliteRepository } from './sqliteRepository';

let host: FakeSqlHost;
beforeEach(() => {
  host = new FakeSqlHost().install();
});
afterEach(() => {
  host.uninstall();
  vi.useRealTimers();
});

const mirrorWrites = () => host.mirrorCalls.filter((call) => call.command.startsWith('sync_chapter_file'));

// First: once the desk has been shown, every later wait ends at once.
it('lets the work go after a while when no desk is ever shown', async () => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  let done = false;
  void afterDeskShown().then(() => (done = true));
  await vi.advanceTimersByTimeAsync(DESK_WAIT_LIMIT_MS - 1);
  expect(done).toBe(false);
  await vi.advanceTimersByTimeAsync(1);
  expect(done).toBe(true);
});

it('answers the load at once and writes the chapter files only once the desk is shown', async () => {
  const repository = await SqliteRepository();
  await repository.saveNovel(testNovel('n1', '雪中'));
  await repository.saveChapter(testChapter('a', '第一章', null, 0, '<p>雪</p>', 'n1'));
  await repository.saveCurrentNovelId('n1');
  host.mirrorCalls.length = 0;

  const state = await repository.load();
  expect(state?.chapters.map((chapter) => chapter.id)).toEqual(['a']);
  await new Promise((resolve) => setTimeout(resolve, 50));
  expect(mirrorWrites()).toEqual([]);

  deskShown();
  await vi.waitFor(() => expect(mirrorWrites()).toHaveLength(1));
});
