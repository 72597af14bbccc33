// Holds the contract to the host's two tables: the own commands of src/lib/command_table.cpp and
// the host operations of src/platform/host_operations.cpp. Each row's handler is read for the
// arguments it takes (args.text("key") and the like, in the order it reads them, with the helpers
// it hands `args` to and the items of a list it reads with an argument reader of their own).
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { hostCommandArguments, hostOperationArguments, type ArgumentKind, type ArgumentKinds } from './commands';

const repositoryRoot = path.resolve(__dirname, '../..');

/** Every function of a source file by name: its parameter list and its body. */
function functionsOf(source: string): Map<string, { parameters: string; body: string }> {
  const functions = new Map<string, { parameters: string; body: string }>();
  // A body on lines of its own ends at the first closing brace in the first column; a short one
  // stands on its function's line.
  const definitions = /^[A-Za-z][^\n;=]*?\b(\w+)\(([^)]*)\) \{(?:\n([\s\S]*?)\n\}| (.*) \}$)/gm;
  for (const match of source.matchAll(definitions)) {
    functions.set(match[1]!, { parameters: match[2]!, body: match[3] ?? match[4]! });
  }
  return functions;
}

/** The rows of a `constexpr std::array <table> = {…}`: each name with its handler. */
function rowsOf(source: string, table: string): Map<string, string> {
  const block = new RegExp(`constexpr std::array ${table} = \\{([\\s\\S]*?)\\n\\};`).exec(source);
  if (!block) throw new Error(`table ${table} not found`);
  const rows = new Map<string, string>();
  for (const match of block[1]!.matchAll(/\w+\{"([^"]+)",(?:[^,}]*,)*\s*(\w+)\}/g)) rows.set(match[1]!, match[2]!);
  return rows;
}

type Kinds = Record<string, ArgumentKind>;

/** How the host reads `method`'s argument, as the contract names it. */
function kindOf(method: string): ArgumentKind {
  return method === 'take_list' ? 'optional_list' : (method as ArgumentKind);
}

/** What a function reads through its reader `args`, following the helpers it hands `args` to. */
function argumentsRead(name: string, functions: ReturnType<typeof functionsOf>): Kinds {
  const found = functions.get(name);
  if (!found) throw new Error(`function ${name} not found`);
  const reader = /ArgumentReader&\s*(\w+)/.exec(found.parameters)?.[1];
  if (reader === undefined) return {};
  const itemReaders = [...found.body.matchAll(/ArgumentReader (\w+)\(/g)].map((match) => match[1]!);
  const reads: Kinds = {};
  const items: Kinds = {};
  const read = new RegExp(`\\b(\\w+)\\.(\\w+)\\("(\\w+)"\\)|\\b(\\w+)\\(${reader}\\)`, 'g');
  for (const match of found.body.matchAll(read)) {
    const [, object, method, key, helper] = match;
    if (helper !== undefined) {
      if (functions.has(helper)) Object.assign(reads, argumentsRead(helper, functions));
    } else if (method === 'refuse' || method === 'caller') {
      continue;
    } else if (object === reader) {
      reads[key!] = kindOf(method!);
    } else if (itemReaders.includes(object!)) {
      items[key!] = kindOf(method!);
    }
  }
  if (Object.keys(items).length > 0) {
    const lists = Object.keys(reads).filter((key) => reads[key] === 'optional_list');
    if (lists.length !== 1) throw new Error(`${name} reads list items, but not of one list: ${lists.join(', ')}`);
    reads[lists[0]!] = { listOf: items };
  }
  return reads;
}

function describeKinds(kinds: ArgumentKinds): string {
  return JSON.stringify(kinds);
}

/** Each difference between the host's table and the contract, said in a sentence. */
function differences(host: Map<string, Kinds>, contract: Record<string, ArgumentKinds>, where: string): string[] {
  const found: string[] = [];
  for (const name of host.keys()) {
    if (!(name in contract)) found.push(`${name} is in ${where} but not in the contract`);
  }
  for (const [name, declared] of Object.entries(contract)) {
    const read = host.get(name);
    if (read === undefined) {
      found.push(`${name} is in the contract but not in ${where}`);
      continue;
    }
    // The bridge takes a select's follow-up command out before the select reads its arguments.
    const expected = Object.fromEntries(Object.entries(declared).filter(([, kind]) => kind !== 'follow_up'));
    if (describeKinds(read) !== describeKinds(expected)) {
      found.push(`${name}: the host reads ${describeKinds(read)} (in this order), the contract declares ${describeKinds(expected)}`);
    }
  }
  return found;
}

function hostTable(file: string, table: string): Map<string, Kinds> {
  const source = readFileSync(path.join(repositoryRoot, file), 'utf8');
  const functions = functionsOf(source);
  const calls = new Map<string, Kinds>();
  for (const [name, handler] of rowsOf(source, table)) calls.set(name, argumentsRead(handler, functions));
  return calls;
}

describe('the page/host contract', () => {
  it('has every own command of the host, with the arguments its handler reads', () => {
    const host = hostTable('src/lib/command_table.cpp', 'kOwnCommands');
    expect(host.size).toBeGreaterThan(0);
    expect(differences(host, hostCommandArguments, 'kOwnCommands')).toEqual([]);
  });

  it('has every host operation, with the arguments its handler reads', () => {
    const host = hostTable('src/platform/host_operations.cpp', 'kHostOperations');
    expect(host.size).toBeGreaterThan(0);
    expect(differences(host, hostOperationArguments, 'kHostOperations')).toEqual([]);
  });
});
