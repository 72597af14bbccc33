// Test double of the desktop host as the SQLite repository meets it: the page bridge answering
// the SQL service's four operations over a real SQLite database (migrated with the host's own
// twelve scripts) and the mirror commands, which it records. Used by tests only. SQLite is the one
// built into Node.js, so installing the test tools compiles nothing.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { DatabaseSync, type SQLInputValue, type StatementSync } from 'node:sqlite';
import { hostCommandArguments, isHostCommand, type ArgumentKind, type ArgumentKinds, type HostCommands } from '../host/commands';
import { installBridge, removeBridge } from './fakeBridge';
import { replyWithTextsApart } from './textsApartReply';

const DATABASE_KEY = 'sqlite:tamsel.db';

interface Migration {
  version: number;
  description: string;
  script: string;
}

let readMigrations: Migration[] | undefined;

/** The host's migrations, read once from the very files it embeds, so both run the same scripts. */
function hostMigrations(): Migration[] {
  if (readMigrations) return readMigrations;
  const folder = path.resolve(__dirname, '../../src/lib/migrations');
  const migrations: Migration[] = [];
  for (const name of readdirSync(folder).sort()) {
    const match = /^(\d{4})_(\w+)\.sql$/.exec(name);
    if (!match) continue;
    migrations.push({ version: Number(match[1]), description: match[2]!, script: readFileSync(path.join(folder, name), 'utf8') });
  }
  readMigrations = migrations;
  return migrations;
}

function migratedDatabase(): DatabaseSync {
  const db = new DatabaseSync(':memory:');
  for (const migration of hostMigrations()) {
    db.exec('BEGIN');
    try {
      db.exec(migration.script);
      db.exec('COMMIT');
    } catch (error) {
      db.exec('ROLLBACK');
      throw error;
    }
  }
  return db;
}

/** Whether the statement returns rows (it has result columns), as the host asks SQLite. */
function returnsRows(statement: StatementSync): boolean {
  return statement.columns().length > 0;
}

/** The mirror commands; their arguments are checked as the contract says the host reads them. */
const mirrorCommands = [
  'ensure_novel_folder',
  'sync_chapter_file',
  'sync_chapter_files',
  'delete_chapter_file',
  'prune_chapter_files',
  'rename_novel_folder',
  'archive_novel_folder',
] as const satisfies readonly (keyof HostCommands)[];

const chapterFileArgs: ArgumentKinds = hostCommandArguments.sync_chapter_files.chapters.listOf;

function mirrorCommandArguments(op: string): ArgumentKinds | undefined {
  return (mirrorCommands as readonly string[]).includes(op) && isHostCommand(op) ? hostCommandArguments[op] : undefined;
}

export interface MirrorCall {
  command: string;
  args: Record<string, unknown>;
}

type Reply = { ok: true; value: unknown } | { ok: false; error: unknown };
type StatementTest = (query: string, values: unknown[]) => boolean;

interface Hold {
  test: StatementTest;
  reached: () => void;
  released: Promise<void>;
}

function bindable(value: unknown): SQLInputValue {
  if (typeof value === 'boolean') return value ? 1 : 0;
  // The host binds whole numbers as 64-bit integers and other numbers as doubles.
  if (typeof value === 'number' && Number.isInteger(value)) return BigInt(value);
  // Anything else SQLite cannot bind is refused by it, as by the host.
  return value as SQLInputValue;
}

function namedValues(values: unknown[]): Record<string, SQLInputValue> {
  const named: Record<string, SQLInputValue> = {};
  values.forEach((value, index) => {
    named[String(index + 1)] = bindable(value);
  });
  return named;
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export class FakeSqlHost {
  readonly db = migratedDatabase();
  /**
   * The mirror commands in the order the host ran them. A batch sync is recorded as the
   * `sync_chapter_file` of each of its chapters (what it does on disk); `batchSizes` counts them.
   */
  readonly mirrorCalls: MirrorCall[] = [];
  readonly batchSizes: number[] = [];
  /** Every SQL statement in the order the host ran it. */
  readonly statements: string[] = [];
  private open = false;
  private refuseLoad: string | null = null;
  private readonly failingCommands = new Map<string, string>();
  private readonly failingStatements: { test: StatementTest; message: string }[] = [];
  private readonly holds: Hold[] = [];

  /** Puts the bridge into the page, as the desktop shell does. */
  install(): this {
    installBridge((message: unknown) => this.receive(message));
    return this;
  }

  uninstall(): void {
    removeBridge();
    this.db.close();
  }

  refuseToLoad(message: string): void {
    this.refuseLoad = message;
  }

  failCommand(command: string, message: string): void {
    this.failingCommands.set(command, message);
  }

  recoverCommand(command: string): void {
    this.failingCommands.delete(command);
  }

  failStatements(test: StatementTest, message: string): void {
    this.failingStatements.push({ test, message });
  }

  /**
   * The first statement (or mirror command, tested by its name with [args]) matching `test` runs,
   * but its answer is held back until `release` is called: the page's continuation waits while
   * the host goes on with whatever arrives meanwhile.
   */
  holdAnswer(test: StatementTest): { reached: Promise<void>; release: () => void } {
    let reached!: () => void;
    let release!: () => void;
    const reachedPromise = new Promise<void>((resolve) => (reached = resolve));
    const released = new Promise<void>((resolve) => (release = resolve));
    this.holds.push({ test, reached, released });
    return { reached: reachedPromise, release };
  }

  commandsNamed(command: string): Record<string, unknown>[] {
    return this.mirrorCalls.filter((call) => call.command === command).map((call) => call.args);
  }

  all<Row = Record<string, unknown>>(query: string, ...values: SQLInputValue[]): Row[] {
    return this.db.prepare(query).all(...values) as Row[];
  }

  private async receive(message: unknown): Promise<string> {
    // What crosses the bridge is JSON.
    const { op, args } = JSON.parse(JSON.stringify(message)) as { op: string; args: Record<string, unknown> };
    let hold: Promise<void> | null = null;
    let reply: Reply;
    let textsApart = false;
    try {
      if (op === 'plugin:sql|select' && args.then != null) {
        ({ reply, hold } = this.selectThen(args));
      } else if (op.startsWith('plugin:sql|')) {
        const outcome = this.sql(op, args);
        hold = outcome.hold;
        reply = { ok: true, value: outcome.value };
        textsApart = op === 'plugin:sql|select' && args.longTextsApart === true;
      } else {
        reply = { ok: true, value: this.command(op, args) };
        hold = op === 'sync_chapter_files' ? this.heldBatchAnswer(args) : this.heldAnswer(op, [args]);
      }
    } catch (error) {
      reply = { ok: false, error: errorText(error) };
    }
    // The answer reaches the page later, on a turn of its own.
    await new Promise((resolve) => setTimeout(resolve, 0));
    if (hold) await hold;
    if (textsApart && reply.ok) return replyWithTextsApart(reply.value as Record<string, unknown>[]);
    return JSON.stringify(reply);
  }

  private sql(op: string, args: Record<string, unknown>): { value: unknown; hold: Promise<void> | null } {
    if (op === 'plugin:sql|close') {
      this.open = false;
      return { value: true, hold: null };
    }
    if (args.db !== DATABASE_KEY) throw new Error(`无法打开数据库 ${String(args.db)}：只能使用 ${DATABASE_KEY}`);
    if (op === 'plugin:sql|load') {
      if (this.refuseLoad !== null) throw new Error(this.refuseLoad);
      this.open = true;
      return { value: DATABASE_KEY, hold: null };
    }
    if (!this.open) throw new Error(`数据库未打开：${DATABASE_KEY}`);
    const query = String(args.query);
    const values = Array.isArray(args.values) ? args.values : [];
    this.statements.push(query);
    const failing = this.failingStatements.find((entry) => entry.test(query, values));
    if (failing) throw new Error(failing.message);

    const statement = this.db.prepare(query);
    const named = namedValues(values);
    let value: unknown;
    if (op === 'plugin:sql|select') {
      value = returnsRows(statement) ? statement.all(named) : (statement.run(named), []);
    } else if (op === 'plugin:sql|execute') {
      if (returnsRows(statement)) {
        statement.all(named);
        value = { rowsAffected: 0, lastInsertId: 0 };
      } else {
        const result = statement.run(named);
        value = { rowsAffected: result.changes, lastInsertId: Number(result.lastInsertRowid) };
      }
    } else {
      throw new Error(`unknown SQL operation ${op}`);
    }

    return { value, hold: this.heldAnswer(query, values) };
  }

  /**
   * A select with its follow-up command (host/sql.ts): the command runs after the statement
   * succeeded, with its arguments completed from the first row; both answers in one reply.
   */
  private selectThen(args: Record<string, unknown>): { reply: Reply; hold: Promise<void> | null } {
    const then = args.then as { op: string; args?: Record<string, unknown>; fromRow?: string[] };
    const statement = this.sql('plugin:sql|select', args);
    const rows = statement.value as Record<string, unknown>[];
    const [row] = rows;
    let commandArgs: Record<string, unknown> | null = row ? { ...(then.args ?? {}) } : null;
    for (const column of then.fromRow ?? []) {
      if (commandArgs === null || row![column] === null || row![column] === undefined) commandArgs = null;
      else commandArgs[column] = row![column];
    }
    let answer: Reply | null = null;
    let commandHold: Promise<void> | null = null;
    if (commandArgs !== null) {
      try {
        answer = { ok: true, value: this.command(then.op, commandArgs) };
      } catch (error) {
        answer = { ok: false, error: errorText(error) };
      }
      commandHold = this.heldAnswer(then.op, [commandArgs]);
    }
    const holds = [statement.hold, commandHold].filter((hold): hold is Promise<void> => hold !== null);
    return { reply: { ok: true, value: { rows, then: answer } }, hold: holds.length > 0 ? Promise.all(holds).then(() => undefined) : null };
  }

  private heldAnswer(label: string, values: unknown[]): Promise<void> | null {
    const index = this.holds.findIndex((entry) => entry.test(label, values));
    if (index === -1) return null;
    const [hold] = this.holds.splice(index, 1);
    hold!.reached();
    return hold!.released;
  }

  /** A hold set on the `sync_chapter_file` of one of a batch's chapters holds the batch's answer. */
  private heldBatchAnswer(args: Record<string, unknown>): Promise<void> | null {
    for (const chapter of batchChapters(args)) {
      const hold = this.heldAnswer('sync_chapter_file', [chapter]);
      if (hold) return hold;
    }
    return null;
  }

  private command(op: string, args: Record<string, unknown>): unknown {
    const expected = mirrorCommandArguments(op);
    if (!expected) throw new Error(`unknown command ${op}`);
    checkArguments(op, args, expected);
    if (op === 'sync_chapter_files') return this.batch(args);
    this.mirrorCalls.push({ command: op, args });
    const failure = this.failingCommands.get(op);
    if (failure !== undefined) throw new Error(failure);
    if (op === 'delete_chapter_file' || op === 'prune_chapter_files') return null;
    return `/data/小说/${String(args.folderName ?? args.newFolderName)}`;
  }

  /** A batch sync: every chapter is checked first, then each one's sync is recorded and may fail. */
  private batch(args: Record<string, unknown>): { failures: { index: number; message: string }[] } {
    const chapters = batchChapters(args);
    for (const chapter of chapters) checkArguments('sync_chapter_files', chapter, chapterFileArgs);
    const whole = this.failingCommands.get('sync_chapter_files');
    if (whole !== undefined) throw new Error(whole);
    this.batchSizes.push(chapters.length);
    const each = this.failingCommands.get('sync_chapter_file');
    const failures: { index: number; message: string }[] = [];
    chapters.forEach((chapter, index) => {
      this.mirrorCalls.push({ command: 'sync_chapter_file', args: { folderName: args.folderName, novelName: args.novelName, ...chapter } });
      if (each !== undefined) failures.push({ index, message: each });
    });
    return { failures };
  }
}

function batchChapters(args: Record<string, unknown>): Record<string, unknown>[] {
  return Array.isArray(args.chapters) ? (args.chapters as Record<string, unknown>[]) : [];
}

/** Whether a value is one the host reads as `kind` (a list's items are checked on their own). */
function fits(value: unknown, kind: ArgumentKind): boolean {
  if (typeof kind === 'object' || kind === 'optional_list') return value === null || value === undefined || Array.isArray(value);
  if (kind === 'text') return typeof value === 'string';
  if (kind === 'optional_text') return value === null || value === undefined || typeof value === 'string';
  if (kind === 'integer') return Number.isInteger(value);
  if (kind === 'boolean') return typeof value === 'boolean';
  if (kind === 'optional_boolean') return value === null || value === undefined || typeof value === 'boolean';
  return true;
}

function checkArguments(op: string, args: Record<string, unknown>, expected: ArgumentKinds): void {
  for (const [key, kind] of Object.entries(expected)) {
    if (!fits(args[key], kind)) throw new Error(`invalid args \`${key}\` for command \`${op}\``);
  }
}
