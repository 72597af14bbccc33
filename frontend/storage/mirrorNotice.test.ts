// A failing Markdown copy is told to the writer once per session; the saves themselves succeed.
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { FakeSqlHost } from '../testing/fakeSqlHost';
import { testChapter, testNovel } from '../testing/testRecords';
import { SqliteRepository } from './sqliteRepository';
import { deskShown } from './deskShown';
import { listenToStorageNotices, type StorageNotice } from './storageNotices';

// As in the running app, whose desk is up: the mirror catch-up after a load starts at once.
deskShown();

let host: FakeSqlHost;
beforeEach(() => {
  host = new FakeSqlHost().install();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  host.uninstall();
  vi.restoreAllMocks();
});

it('the first mirror failure of a session shows one notice with its reason; later ones only warn', async () => {
  const notices: StorageNotice[] = [];
  const stop = listenToStorageNotices((notice) => notices.push(notice));
  const repository = await SqliteRepository();
  await repository.saveNovel(testNovel('n1', '雪中'));
  await repository.saveChapter(testChapter('a', '第一章', null, 0, '<p>雪</p>', 'n1'));
  expect(notices).toEqual([]);

  host.failCommand('sync_chapter_file', '无法写入章节文件：No space left on device');
  await expect(repository.saveChapter(testChapter('a', '第一章', null, 0, '<p>雪落</p>', 'n1'))).resolves.toBeUndefined();
  await repository.saveChapter(testChapter('b', '第二章', null, 1, '<p>风</p>', 'n1'));
  await repository.load();
  stop();
  expect(notices).toHaveLength(1);
  expect(notices[0]).toEqual({
    lasting: false,
    message:
      '章节的 Markdown 文件没能写入（无法写入章节文件：No space left on device）。作品已保存在 tamsel.db 中；Markdown 文件要等问题解决后才会更新。',
  });
  expect(host.all<{ content: string }>('SELECT content FROM chapters WHERE id = ?', 'a')[0]?.content).toBe('<p>雪落</p>');
});
