// The page/host contract: every call the page makes through invoke(), with its arguments and its
// answer, declared once. The host keeps two tables and the bridge tells them apart by name: its own
// commands (src/lib/command_table.cpp), which the dispatcher runs on its workers, and the host
// operations, named "plugin:<group>|<op>" (src/platform/host_operations.cpp), which only the window
// `main` may call. Next to the types, the argument kinds are listed at run time, in the order the
// host reads them (the first it cannot read is the one it names): the test host checks calls with
// them, and commands.test.ts holds them to the host's tables.

/** A call that takes no arguments. */
type NoArguments = Record<never, never>;

// --- What the own commands answer ---------------------------------------------------------------

export type ApiKeySource = 'keychain' | 'environment' | 'none';

export interface ApiKeyStatus {
  configured: boolean;
  source: ApiKeySource;
}

/** A cloud request's answer: the service's status and its parsed body. */
export interface CloudApiResponse {
  status: number;
  body: unknown;
}

export interface StorageLocation {
  /** The database file in use. */
  path: string;
  /** The database file in the application-data folder. */
  defaultPath: string;
  /** True when the database lives in a folder the writer chose. */
  isCustom: boolean;
}

/** One chapter's file as sync_chapter_file writes it, and each chapter of sync_chapter_files. */
interface ChapterFileArguments {
  title: string;
  content: string;
  position: number;
}

/** A chapter of a batch whose file could not be synced: its place in the batch and the host's text. */
export interface ChapterFileFailure {
  index: number;
  message: string;
}

/** A chapter text kept on the device: the folder it is in, and whether that folder outlives the session. */
interface KeptDraftPlace {
  folder: string;
  lasting: boolean;
}

interface KeptDraftArguments {
  chapterId: string;
  novelId: string;
  content: string;
  baseUpdatedAt: string;
  stagedAt: string;
}

type KeptChapterDraft = KeptDraftArguments & KeptDraftPlace;

// --- What the host operations take and answer ---------------------------------------------------

export type SqlValue = string | number | boolean | null;

export interface QueryResult {
  rowsAffected: number;
  lastInsertId: number;
}

/**
 * The own command a statement takes with it, run by the host once the statement has succeeded:
 * `args` completed from the statement's first row (each key of `fromRow` takes that row's column
 * of the same name). It does not run without a first row or when one of those columns is null.
 */
export interface FollowUpCommand {
  op: keyof HostCommands;
  args: Record<string, unknown>;
  fromRow: string[];
}

/** What the follow-up command answered, or null when it did not run. */
export type FollowUpAnswer = { ok: true; value: unknown } | { ok: false; error: unknown } | null;

/** A select with a follow-up command: its rows (every text inline) and the command's answer. */
interface RowsThenAnswer {
  rows: Record<string, unknown>[];
  then: FollowUpAnswer;
}

interface DialogFilterArguments {
  name?: string;
  extensions?: string[];
}

// --- The calls ----------------------------------------------------------------------------------

/** The host's own commands, one entry per row of its command table. */
export interface HostCommands {
  /** The model's reply text. */
  call_ai: {
    args: { prompt: string; provider: string; baseUrl: string; model: string; requiresApiKey: boolean };
    answer: string;
  };
  save_ai_api_key: { args: { apiKey: string }; answer: null };
  ai_api_key_status: { args: NoArguments; answer: ApiKeyStatus };
  delete_ai_api_key: { args: NoArguments; answer: null };
  /** Fails with {code, message}, `code` one of the host's CLOUD_… codes. */
  cloud_api_request: { args: { path: string; method: string; body?: unknown }; answer: CloudApiResponse };
  /** Null or absent: back to the default place. */
  relocate_database: { args: { destinationDirectory?: string | null }; answer: StorageLocation };
  /** The file's path. */
  sync_chapter_file: { args: { folderName: string; novelName: string } & ChapterFileArguments; answer: string };
  sync_chapter_files: {
    args: { folderName: string; novelName: string; chapters?: ChapterFileArguments[] };
    answer: { failures: ChapterFileFailure[] };
  };
  /** The folder's path. */
  ensure_novel_folder: { args: { folderName: string; novelName: string }; answer: string };
  /** The folder's new path. */
  rename_novel_folder: { args: { oldFolderName: string; newFolderName: string; novelName: string }; answer: string };
  delete_chapter_file: { args: { folderName: string; position: number }; answer: null };
  prune_chapter_files: { args: { folderName: string; chapterCount: number }; answer: null };
  get_storage_location: { args: NoArguments; answer: StorageLocation };
  /** Where the folder went; the empty text when the novel had none. */
  archive_novel_folder: { args: { folderName: string }; answer: string };
  keep_chapter_draft: { args: KeptDraftArguments; answer: KeptDraftPlace };
  chapter_drafts: { args: NoArguments; answer: KeptChapterDraft[] };
  drop_chapter_draft: { args: { chapterId: string; content: string }; answer: null };
}

/** The host operations, one entry per row of the shell's operation table. */
export interface HostOperations {
  'plugin:app|name': { args: NoArguments; answer: string };
  'plugin:app|version': { args: NoArguments; answer: string };
  /** The folder picked, or null when the picker was cancelled. */
  'plugin:dialog|open': {
    args: { title?: string; defaultPath?: string; directory?: boolean; canCreateDirectories?: boolean; multiple?: false };
    answer: string | null;
  };
  /** The path chosen (the one fs|write_file may then write), or null when the dialog was cancelled. */
  'plugin:dialog|save': {
    args: { title?: string; defaultPath?: string; filters?: DialogFilterArguments[]; canCreateDirectories?: boolean };
    answer: string | null;
  };
  /** `contents` in Base64. */
  'plugin:fs|write_file': { args: { path: string; contents: string }; answer: null };
  'plugin:opener|open_url': { args: { url: string }; answer: null };
  /** The database's key. */
  'plugin:sql|load': { args: { db: string }; answer: string };
  'plugin:sql|execute': { args: { db: string; query: string; values?: SqlValue[] }; answer: QueryResult };
  /** The rows, or with `then` the rows and the follow-up's answer (host/rowsReply.ts reads texts apart). */
  'plugin:sql|select': {
    args: { db: string; query: string; values?: SqlValue[]; longTextsApart?: boolean; then?: FollowUpCommand };
    answer: Record<string, unknown>[] | RowsThenAnswer;
  };
  'plugin:sql|close': { args: { db?: string }; answer: boolean };
  'plugin:window|set_always_on_top': { args: { value: boolean }; answer: null };
}

export type HostCalls = HostCommands & HostOperations;
export type HostCall = keyof HostCalls;

// --- The argument kinds at run time -------------------------------------------------------------

/**
 * How the host reads one argument, named as its argument reader's methods are (take_list reads as
 * optional_list does). A list of objects names how each of its items is read; `follow_up` is a
 * select's follow-up command, which the bridge takes out before the select reads its arguments.
 */
export type ArgumentKind =
  | 'text'
  | 'optional_text'
  | 'integer'
  | 'boolean'
  | 'optional_boolean'
  | 'optional_json'
  | 'optional_list'
  | 'follow_up'
  | { readonly listOf: ArgumentKinds };

export type ArgumentKinds = Readonly<Record<string, ArgumentKind>>;

/** The one kind that fits an argument's type. */
type KindOf<T> = unknown extends T
  ? 'optional_json'
  : [T] extends [string]
    ? 'text'
    : [T] extends [string | null | undefined]
      ? 'optional_text'
      : [T] extends [number]
        ? 'integer'
        : [T] extends [boolean]
          ? 'boolean'
          : [T] extends [boolean | null | undefined]
            ? 'optional_boolean'
            : [T] extends [FollowUpCommand | undefined]
              ? 'follow_up'
              : [T] extends [readonly (infer Each)[] | null | undefined]
                ? [Each] extends [object]
                  ? { readonly listOf: KindsOf<Each> }
                  : 'optional_list'
                : never;

/** Every argument of a call and the kind its type takes: none left out, none added. */
type KindsOf<Args> = { readonly [A in keyof Args]-?: KindOf<Args[A]> };

type KindsOfCalls<Calls> = { readonly [K in keyof Calls]: Calls[K] extends { args: infer Args } ? KindsOf<Args> : never };

export const hostCommandArguments = {
  call_ai: { prompt: 'text', provider: 'text', baseUrl: 'text', model: 'text', requiresApiKey: 'boolean' },
  save_ai_api_key: { apiKey: 'text' },
  ai_api_key_status: {},
  delete_ai_api_key: {},
  cloud_api_request: { path: 'text', method: 'text', body: 'optional_json' },
  relocate_database: { destinationDirectory: 'optional_text' },
  sync_chapter_file: { folderName: 'text', novelName: 'text', title: 'text', content: 'text', position: 'integer' },
  sync_chapter_files: {
    folderName: 'text',
    novelName: 'text',
    chapters: { listOf: { title: 'text', content: 'text', position: 'integer' } },
  },
  ensure_novel_folder: { folderName: 'text', novelName: 'text' },
  rename_novel_folder: { oldFolderName: 'text', newFolderName: 'text', novelName: 'text' },
  delete_chapter_file: { folderName: 'text', position: 'integer' },
  prune_chapter_files: { folderName: 'text', chapterCount: 'integer' },
  get_storage_location: {},
  archive_novel_folder: { folderName: 'text' },
  keep_chapter_draft: { chapterId: 'text', novelId: 'text', content: 'text', baseUpdatedAt: 'text', stagedAt: 'text' },
  chapter_drafts: {},
  drop_chapter_draft: { chapterId: 'text', content: 'text' },
} as const satisfies KindsOfCalls<HostCommands>;

export const hostOperationArguments = {
  'plugin:app|name': {},
  'plugin:app|version': {},
  'plugin:dialog|open': {
    title: 'optional_text',
    defaultPath: 'optional_text',
    directory: 'optional_boolean',
    canCreateDirectories: 'optional_boolean',
    multiple: 'optional_boolean',
  },
  'plugin:dialog|save': {
    title: 'optional_text',
    defaultPath: 'optional_text',
    filters: { listOf: { name: 'optional_text', extensions: 'optional_list' } },
    canCreateDirectories: 'optional_boolean',
  },
  'plugin:fs|write_file': { path: 'text', contents: 'text' },
  'plugin:opener|open_url': { url: 'text' },
  'plugin:sql|load': { db: 'text' },
  'plugin:sql|execute': { db: 'text', query: 'text', values: 'optional_list' },
  'plugin:sql|select': { db: 'text', query: 'text', values: 'optional_list', longTextsApart: 'optional_boolean', then: 'follow_up' },
  'plugin:sql|close': { db: 'optional_text' },
  'plugin:window|set_always_on_top': { value: 'boolean' },
} as const satisfies KindsOfCalls<HostOperations>;

/** Whether `name` is one of the host's own commands. */
export function isHostCommand(name: string): name is keyof HostCommands {
  return Object.hasOwn(hostCommandArguments, name);
}
