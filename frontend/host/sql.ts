// The host's SQL service for the library database. Statements take numbered
// parameters $1…$n; the n-th value binds to $n.
import { invoke, invokeForText } from './invoke';
import { readRowsReply } from './rowsReply';

export type SqlValue = string | number | boolean | null;

export interface QueryResult {
  rowsAffected: number;
  lastInsertId: number;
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

  /** Closes the database; statements fail until it is loaded again. */
  async close(): Promise<boolean> {
    return (await invoke('plugin:sql|close', { db: this.path })) === true;
  }
}
