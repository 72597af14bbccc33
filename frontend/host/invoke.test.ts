import { afterEach, describe, expect, it, vi } from 'vitest';
import { Database } from './sql';
import { bytesToBase64, writeFile } from './fs';
import { invoke, isDesktopHost } from './invoke';
import { openFolderDialog } from './dialog';

type Post = (message: unknown) => Promise<unknown>;

/** invoke() as the bridge meets it: names the contract does not know reach the host too. */
const invokeAnyName = invoke as (command: string) => Promise<unknown>;

function installHost(post: Post) {
  const postMessage = vi.fn(post);
  (window as unknown as { webkit: unknown }).webkit = { messageHandlers: { tamsel: { postMessage } } };
  return postMessage;
}

afterEach(() => {
  delete (window as unknown as { webkit?: unknown }).webkit;
});

describe('invoke', () => {
  it('resolves the value and rejects with the error as it came', async () => {
    installHost(async (m) => {
      const { op } = m as { op: string };
      if (op === 'good') return JSON.stringify({ ok: true, value: { n: 1 } });
      if (op === 'cloud') return JSON.stringify({ ok: false, error: { code: 'CLOUD_REQUEST_TIMEOUT', message: '超时' } });
      return JSON.stringify({ ok: false, error: 'Command bad not found' });
    });
    expect(isDesktopHost()).toBe(true);
    await expect(invokeAnyName('good')).resolves.toEqual({ n: 1 });
    await expect(invokeAnyName('bad')).rejects.toBe('Command bad not found');
    await expect(invokeAnyName('cloud')).rejects.toEqual({ code: 'CLOUD_REQUEST_TIMEOUT', message: '超时' });
  });

  it('treats a missing or unreadable reply as a protocol error', async () => {
    for (const reply of [undefined, null, 42, 'not json', '{"value":1}']) {
      installHost(async () => reply);
      await expect(invokeAnyName('x')).rejects.toBeInstanceOf(Error);
    }
  });

  it('is unavailable outside the desktop host', async () => {
    expect(isDesktopHost()).toBe(false);
    await expect(invokeAnyName('x')).rejects.toBeInstanceOf(Error);
  });
});

describe('host operation wrappers', () => {
  it('send the shapes the host reads', async () => {
    const post = installHost(async (m) => {
      const { op } = m as { op: string };
      const values: Record<string, unknown> = {
        'plugin:sql|load': 'sqlite:tamsel.db',
        'plugin:sql|execute': { rowsAffected: 2, lastInsertId: 7 },
        'plugin:sql|select': [{ v: 'a' }],
        'plugin:dialog|open': null,
      };
      return JSON.stringify({ ok: true, value: values[op] ?? null });
    });
    const db = await Database.load('sqlite:tamsel.db');
    expect(await db.execute('UPDATE t SET a = $2 WHERE b = $1', ['x', 1])).toEqual({ rowsAffected: 2, lastInsertId: 7 });
    expect(await db.select('SELECT a AS v FROM t')).toEqual([{ v: 'a' }]);
    expect(await openFolderDialog({ title: '选择文件夹' })).toBeNull();
    await writeFile('/tmp/a.txt', new Uint8Array([0xef, 0xbb, 0xbf]));
    expect(post.mock.calls.map(([m]) => m)).toEqual([
      { op: 'plugin:sql|load', args: { db: 'sqlite:tamsel.db' } },
      { op: 'plugin:sql|execute', args: { db: 'sqlite:tamsel.db', query: 'UPDATE t SET a = $2 WHERE b = $1', values: ['x', 1] } },
      { op: 'plugin:sql|select', args: { db: 'sqlite:tamsel.db', query: 'SELECT a AS v FROM t', values: [], longTextsApart: true } },
      { op: 'plugin:dialog|open', args: { title: '选择文件夹', directory: true, multiple: false } },
      { op: 'plugin:fs|write_file', args: { path: '/tmp/a.txt', contents: '77u/' } },
    ]);
  });

  it('encodes large byte arrays as Base64', () => {
    const bytes = new Uint8Array(100_000).map((_, i) => i % 256);
    expect(Buffer.from(bytesToBase64(bytes), 'base64').equals(Buffer.from(bytes))).toBe(true);
    expect(bytesToBase64(new Uint8Array())).toBe('');
  });
});
