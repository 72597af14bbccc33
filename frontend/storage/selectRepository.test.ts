import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeSqlHost } from '../testing/fakeSqlHost';
import { installBridge, removeBridge } from '../testing/fakeBridge';
import { cloudCacheKey, resetLibraryCaches, selectRepository, setRepositoryUser } from './selectRepository';

beforeEach(() => {
  setRepositoryUser(null);
  resetLibraryCaches();
});
afterEach(() => {
  removeBridge();
  vi.restoreAllMocks();
});

describe('selectRepository (local mode)', () => {
  it('answers one repository to callers at the same moment', async () => {
    const [first, second] = await Promise.all([selectRepository(), selectRepository()]);
    expect(first).toBe(second);
    expect(first.kind).toBe('localStorage');
  });

  it('inside the desktop shell opens the SQLite repository', async () => {
    const host = new FakeSqlHost().install();
    try {
      expect((await selectRepository()).kind).toBe('sqlite');
    } finally {
      host.uninstall();
    }
  });

  it('inside the desktop shell falls back to local storage with a warning when SQLite cannot be opened', async () => {
    installBridge(async () => '{"ok":false,"error":"unable to open database file"}');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const repository = await selectRepository();
    expect(repository.kind).toBe('localStorage');
    expect(warn).toHaveBeenCalledWith(
      'SQLite 初始化失败，已切换到 localStorage。',
      expect.objectContaining({ message: 'unable to open database file' }),
    );
  });

  it('keeps the repository for the same user and chooses again for another', async () => {
    setRepositoryUser('u1');
    const first = await selectRepository();
    setRepositoryUser(' u1 ');
    expect(await selectRepository()).toBe(first);
    setRepositoryUser('u2');
    expect(await selectRepository()).not.toBe(first);
  });

  it('resetLibraryCaches removes both library documents and forgets the choice', async () => {
    setRepositoryUser('u 1');
    localStorage.setItem('tamsel-novel-v2', '{}');
    localStorage.setItem('tamsel-novel-v2:cloud:u%201', '{}');
    const first = await selectRepository();
    resetLibraryCaches();
    expect(localStorage.getItem('tamsel-novel-v2')).toBeNull();
    expect(localStorage.getItem('tamsel-novel-v2:cloud:u%201')).toBeNull();
    expect(await selectRepository()).not.toBe(first);
  });
});

describe('cloudCacheKey', () => {
  it.each([
    ['abc', 'tamsel-novel-v2:cloud:abc'],
    [' a b ', 'tamsel-novel-v2:cloud:a%20b'],
    ["A-z_0.!~*'()", "tamsel-novel-v2:cloud:A-z_0.!~*'()"],
    ['用户/1', 'tamsel-novel-v2:cloud:%E7%94%A8%E6%88%B7%2F1'],
    [42, 'tamsel-novel-v2:cloud:42'],
  ])('%j gives %s', (userId, key) => {
    expect(cloudCacheKey(userId)).toBe(key);
  });

  it.each([null, '', '   '])('%j is refused', (userId) => {
    expect(() => cloudCacheKey(userId)).toThrow('登录状态尚未完成，无法打开云端作品缓存。');
  });
});
