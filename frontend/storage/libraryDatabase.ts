// The library database as the SQLite repository uses it. The host's SQL service runs every
// statement on one connection and its calls carry no transaction identity, so without this
// an autosave arriving mid-transaction would run inside it and be committed or rolled back
// with it. Here a transaction keeps the connection from BEGIN IMMEDIATE to its COMMIT or
// ROLLBACK, and statements on their own go out in order without waiting for each other.
// The whole save path: docs/save-path.md.
import type { FollowUpAnswer, FollowUpCommand, QueryResult, SqlValue } from '../host/sql';
import { LibraryReplacedError, replacedLibraryOf, reportReplacedLibrary } from './replacedLibrary';
import { sendInOrder } from '../model/async';
import { StatementTurns } from './statementTurns';

export type { FollowUpAnswer, FollowUpCommand, QueryResult, SqlValue };

/** What the repository needs of a connection: the host's `Database` is one. */
export interface SqlConnection {
  execute(query: string, values?: SqlValue[]): Promise<QueryResult>;
  select<Row = Record<string, unknown>>(query: string, values?: SqlValue[]): Promise<Row[]>;
  selectThen<Row = Record<string, unknown>>(
    query: string,
    values: SqlValue[],
    then: FollowUpCommand,
  ): Promise<{ rows: Row[]; then: FollowUpAnswer }>;
  close(): Promise<unknown>;
}

/** Statements run inside a transaction that already holds the turn. */
export interface SqlStatements {
  execute(query: string, values?: SqlValue[]): Promise<QueryResult>;
  select<Row = Record<string, unknown>>(query: string, values?: SqlValue[]): Promise<Row[]>;
}

/** The host answers failures as plain texts; callers get them as errors with that message. */
export function asError(failure: unknown): Error {
  if (failure instanceof Error) return failure;
  if (typeof failure === 'string') return new Error(failure);
  const message = (failure as { message?: unknown } | null)?.message;
  const text = typeof message === 'string' ? message : String(failure);
  const replaced = replacedLibraryOf(failure);
  return replaced ? new LibraryReplacedError(text, replaced) : new Error(text);
}

/** How many statements of one `executeEach` may be waiting for their answer at once. */
const STATEMENTS_IN_FLIGHT = 64;

/**
 * Runs `query` once per list of values, in order. The SQL service runs statements one at a time
 * in the order they arrive, so the next is sent without waiting for the answer to the last: a
 * structure save of a long novel is thousands of statements, each a bridge round trip. Rejects
 * with the first failure once every statement has answered.
 */
export async function executeEach(statements: SqlStatements, query: string, valueLists: readonly SqlValue[][]): Promise<void> {
  const failures: unknown[] = [];
  await sendInOrder(
    valueLists,
    async (values) => {
      await statements.execute(query, values);
    },
    (_values, failure) => failures.push(failure),
    STATEMENTS_IN_FLIGHT,
  );
  if (failures.length > 0) throw asError(failures[0]);
}

export const DATABASE_CLOSED_MESSAGE = '作品库数据库已关闭，请等待页面重新载入后再试。';

export class LibraryDatabase implements SqlStatements {
  private readonly turns = new StatementTurns();
  private closed = false;

  constructor(private readonly connection: SqlConnection) {}

  execute(query: string, values: SqlValue[] = []): Promise<QueryResult> {
    return this.turn(false, () => this.connection.execute(query, values));
  }

  select<Row = Record<string, unknown>>(query: string, values: SqlValue[] = []): Promise<Row[]> {
    return this.turn(false, () => this.connection.select<Row>(query, values));
  }

  /** A statement on its own, with the command the host runs once it has succeeded (host/sql.ts). */
  selectThen<Row = Record<string, unknown>>(
    query: string,
    values: SqlValue[],
    then: FollowUpCommand,
  ): Promise<{ rows: Row[]; then: FollowUpAnswer }> {
    return this.turn(false, () => this.connection.selectThen<Row>(query, values, then));
  }

  /** Runs several statements with no statement of another caller between them (no transaction). */
  exclusive<T>(work: (statements: SqlStatements) => Promise<T>): Promise<T> {
    return this.turn(true, () => work(this.connection));
  }

  /**
   * Runs `work` inside BEGIN IMMEDIATE … COMMIT. When the work or the COMMIT fails the
   * transaction is rolled back (a failing ROLLBACK is ignored) and the error passes on;
   * once COMMIT has succeeded nothing rolls back.
   */
  transaction<T>(work: (statements: SqlStatements) => Promise<T>): Promise<T> {
    return this.turn(true, async () => {
      await this.connection.execute('BEGIN IMMEDIATE');
      let result: T;
      try {
        result = await work(this.connection);
        await this.connection.execute('COMMIT');
      } catch (error) {
        await this.connection.execute('ROLLBACK').catch(() => undefined);
        throw error;
      }
      return result;
    });
  }

  /** Runs `last` after every statement handed in before it; afterwards every statement is refused. */
  closeAfter(last: (statements: SqlStatements) => Promise<void>): Promise<void> {
    return this.turn(true, async () => {
      this.closed = true;
      try {
        await last(this.connection);
      } finally {
        await this.connection.close();
      }
    });
  }

  private turn<T>(group: boolean, task: () => Promise<T>): Promise<T> {
    const run = async () => {
      if (this.closed) throw new Error(DATABASE_CLOSED_MESSAGE);
      try {
        return await task();
      } catch (failure) {
        const replaced = replacedLibraryOf(failure);
        if (replaced) reportReplacedLibrary(replaced);
        throw asError(failure);
      }
    };
    return group ? this.turns.group(run) : this.turns.single(run);
  }
}
