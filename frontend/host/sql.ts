// The host's SQL service for the library database. Statements take numbered
// parameters $1…$n; the n-th value binds to $n.
// The whole save path: docs/save-path.md.
import { invoke, invokeForText } from './invoke';
import { readRowsReply } from './rowsReply';

export type SqlValue = string | number | boolean | null;

/**
 * The own command a statement takes with it, run by the host once the statement has succeeded:
 * `args` completed from the statement's first row (each key of `fromRow` takes that row's column
 * of the same name). It does not run without a first row or when one of those columns is null.
 */
export interface FollowUpCommand {
  op: string;
  args: Record<string, unknown>;
  fromRow: string[];
}

/** What the follow-up command answered, or null when it did not run. */
export type FollowUpAnswer = { ok: true; value: unknown } | { ok: false; error: unknown } | null;

export interface QueryResult {
  rowsAffected: number;
  lastInsertId: number;
}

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
    const result = (await invoke('plugin:sql|execute', { db: this.path, query, values })) as Partial<QueryResult> | null;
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
    const answer = (await invoke(command, { db: this.path, query, values, then })) as { rows?: unknown; then?: unknown } | null;
    const followed = answer?.then;
    if (!Array.isArray(answer?.rows) || (followed !== null && !isReply(followed))) throw new Error('宿主的回复无效：' + command);
    return { rows: answer.rows as Row[], then: followed };
  }

  /** Closes the database; statements fail until it is loaded again. */
  async close(): Promise<boolean> {
    return (await invoke('plugin:sql|close', { db: this.path })) === true;
  }
}
