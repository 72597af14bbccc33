// The host's SQL service for the library database. Statements take numbered
// parameters $1…$n; the n-th value binds to $n.
// The whole save path: docs/save-path.md.
import type { FollowUpAnswer, FollowUpCommand, QueryResult, SqlValue } from './commands';
import { invoke, invokeForText } from './invoke';
import { readRowsReply } from './rowsReply';

export type { FollowUpAnswer, FollowUpCommand, QueryResult, SqlValue };

function isReply(value: unknown): value is Exclude<FollowUpAnswer, null> {
  return typeof value === 'object' && value !== null && typeof (value as { ok?: unknown }).ok === 'boolean';
}

export class Database {
  private constructor(readonly path: string) {}

  /** Opens the database named by its key (only "sqlite:tamsel.db"). */
  static async load(path: string): Promise<Database> {
    const loaded = await invoke('plugin:sql|load', { db: path });
    return new Database(typeof loaded === 'string' ? loaded : path);
  }

  /** A statement that returns no rows (DML, BEGIN IMMEDIATE, COMMIT, ROLLBACK, PRAGMA). */
  async execute(query: string, values: SqlValue[] = []): Promise<QueryResult> {
    const result = await invoke('plugin:sql|execute', { db: this.path, query, values });
    return { rowsAffected: Number(result?.rowsAffected ?? 0), lastInsertId: Number(result?.lastInsertId ?? 0) };
  }

  /** Rows as objects keyed by column name or alias, in the statement's order. */
  async select<Row = Record<string, unknown>>(query: string, values: SqlValue[] = []): Promise<Row[]> {
    const command = 'plugin:sql|select';
    const reply = await invokeForText(command, { db: this.path, query, values, longTextsApart: true });
    const rows = readRowsReply(command, reply);
    return Array.isArray(rows) ? (rows as Row[]) : [];
  }

  /** A statement and its follow-up command in one trip: the rows, and the command's answer apart. */
  async selectThen<Row = Record<string, unknown>>(
    query: string,
    values: SqlValue[],
    then: FollowUpCommand,
  ): Promise<{ rows: Row[]; then: FollowUpAnswer }> {
    const command = 'plugin:sql|select';
    const answer = await invoke(command, { db: this.path, query, values, then });
    // With `then` the host answers {rows, then}; rows alone are no such answer.
    const both = Array.isArray(answer) ? null : answer;
    const followed = both?.then;
    if (!Array.isArray(both?.rows) || (followed !== null && !isReply(followed))) throw new Error('宿主的回复无效：' + command);
    return { rows: both.rows as Row[], then: followed };
  }

  /** Closes the database; statements fail until it is loaded again. */
  async close(): Promise<boolean> {
    return (await invoke('plugin:sql|close', { db: this.path })) === true;
  }
}
