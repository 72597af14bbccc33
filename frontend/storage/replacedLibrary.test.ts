import { afterEach, describe, expect, it } from 'vitest';
import { executeEach, LibraryDatabase, type SqlConnection } from './libraryDatabase';
import { listenToReplacedLibrary, type ReplacedLibrary } from './replacedLibrary';

const refusal = {
  code: 'LIBRARY_FILE_REPLACED',
  message: '作品库文件 /库/tamsel.db 已被其他程序替换或移走。',
  path: '/库/tamsel.db',
  keptCopy: '/应用/tamsel.replaced-1.db',
};

/** A connection whose writes the host refuses with `failure`; BEGIN, COMMIT, ROLLBACK and reads go through. */
function refusingConnection(failure: unknown): SqlConnection {
  const refuses = (query: string) => !/^(BEGIN|COMMIT|ROLLBACK)/.test(query);
  return {
    execute: async (query) => {
      if (refuses(query)) throw failure;
      return { rowsAffected: 0, lastInsertId: 0 };
    },
    select: async () => [],
    selectThen: async () => ({ rows: [], then: null }),
    close: async () => true,
  };
}

const writes: Record<string, (database: LibraryDatabase) => Promise<unknown>> = {
  'a statement on its own': (database) => database.execute('INSERT INTO settings VALUES ($1, $2)', ['k', 'v']),
  'a statement of a transaction': (database) => database.transaction((statements) => statements.execute('UPDATE chapters SET position = 1')),
  'one of many statements sent together': (database) =>
    database.exclusive((statements) => executeEach(statements, 'UPDATE chapters SET position = $1', [[1], [2]])),
};

let stop: (() => void) | null = null;
afterEach(() => stop?.());

describe('a write refused because the library file was replaced', () => {
  it.each(Object.entries(writes))('through %s reaches the desk with the path and the kept copy', async (_way, write) => {
    const heard: ReplacedLibrary[] = [];
    stop = listenToReplacedLibrary((replaced) => heard.push(replaced));
    await expect(write(new LibraryDatabase(refusingConnection(refusal)))).rejects.toThrow(refusal.message);
    expect(heard.at(-1)).toEqual({ path: refusal.path, keptCopy: refusal.keptCopy });
  });

  it('without a kept copy says so, and any other failure is not taken for one', async () => {
    const heard: ReplacedLibrary[] = [];
    stop = listenToReplacedLibrary((replaced) => heard.push(replaced));
    await expect(new LibraryDatabase(refusingConnection({ ...refusal, keptCopy: null })).execute('DELETE FROM x')).rejects.toThrow();
    await expect(new LibraryDatabase(refusingConnection('database or disk is full')).execute('DELETE FROM x')).rejects.toThrow('disk is full');
    await expect(new LibraryDatabase(refusingConnection({ code: 'OTHER', message: 'x', path: '/p' })).execute('DELETE FROM x')).rejects.toThrow();
    expect(heard).toEqual([{ path: refusal.path, keptCopy: null }]);
  });

  it('met before the desk listens is told as soon as it does', async () => {
    await expect(new LibraryDatabase(refusingConnection(refusal)).execute('DELETE FROM x')).rejects.toThrow();
    const heard: ReplacedLibrary[] = [];
    stop = listenToReplacedLibrary((replaced) => heard.push(replaced));
    expect(heard).toEqual([{ path: refusal.path, keptCopy: refusal.keptCopy }]);
  });
});
