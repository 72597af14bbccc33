#!/usr/bin/env node
// The front end's folder graph: which top folder of frontend/ imports which, counted from the
// non-test sources. Two folders that import each other cannot be drawn one above the other, so a
// mutual pair fails the run (make test runs it), naming the files on both sides.
// The files at the top (App.tsx, main.tsx) count as the root, not as a folder.
//
//   node tools/folder-graph.mjs [--quiet] [frontend folder]
//   --quiet  print only the mutual pairs and a one-line summary
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';

const ROOT = '(root)';
const SOURCE = /\.(ts|tsx|js|jsx|mjs)$/;
const TEST = /\.test\.(ts|tsx|js|jsx|mjs)$/;
/** Not sources of the app: packages, build output, the test helpers, first-paint scripts and configuration. */
const SKIPPED_FOLDERS = new Set(['node_modules', 'testing', 'public']);
const SKIPPED_ROOT_FILES = /^(vite\.config|eslint\.config|vitest\.config)\.|\.d\.ts$/;

const args = process.argv.slice(2);
const quiet = args.includes('--quiet');
const frontend = path.resolve(args.find((arg) => !arg.startsWith('--')) ?? path.join(import.meta.dirname, '..', 'frontend'));

function sourceFiles(dir) {
  const files = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      if (SKIPPED_FOLDERS.has(entry.name) || entry.name.startsWith('dist') || entry.name.startsWith('.')) continue;
      files.push(...sourceFiles(full));
    } else if (SOURCE.test(entry.name) && !TEST.test(entry.name)) {
      if (dir === frontend && SKIPPED_ROOT_FILES.test(entry.name)) continue;
      files.push(full);
    }
  }
  return files;
}

/** The code with its comments blanked out, strings kept, so that an "import" in a comment is not read. */
function withoutComments(text) {
  let out = '';
  let i = 0;
  while (i < text.length) {
    const c = text[i];
    const next = text[i + 1];
    if (c === '/' && next === '/') {
      while (i < text.length && text[i] !== '\n') i += 1;
    } else if (c === '/' && next === '*') {
      const end = text.indexOf('*/', i + 2);
      i = end < 0 ? text.length : end + 2;
      out += ' ';
    } else if (c === "'" || c === '"' || c === '`') {
      const start = i;
      i += 1;
      while (i < text.length && text[i] !== c) i += text[i] === '\\' ? 2 : 1;
      i += 1;
      out += text.slice(start, i);
    } else {
      out += c;
      i += 1;
    }
  }
  return out;
}

/** import … from, export … from, a bare import and import(); a word "import" inside a path is not one. */
const SPECIFIERS = [
  /(?<![\w$./])import\s+(?:type\s+)?[\w*{}\s,$]+?\s+from\s*['"]([^'"]+)['"]/g,
  /(?<![\w$./])export\s+(?:type\s+)?(?:\*(?:\s+as\s+\w+)?|\{[^}]*\})\s*from\s*['"]([^'"]+)['"]/g,
  /(?<![\w$./])import\s*['"]([^'"]+)['"]/g,
  /(?<![\w$./])import\s*\(\s*['"]([^'"]+)['"]\s*\)/g,
];

function importedPaths(code) {
  const found = [];
  for (const pattern of SPECIFIERS) for (const match of code.matchAll(pattern)) found.push(match[1]);
  return found;
}

/** The top folder a file of frontend/ lies in; the root for the files at the top. */
function folderOf(file) {
  const relative = path.relative(frontend, file);
  const parts = relative.split(path.sep);
  return parts.length === 1 ? ROOT : parts[0];
}

function exists(file) {
  try {
    return statSync(file).isFile();
  } catch {
    return false;
  }
}

/** The file a relative import names, tried with the extensions and index files the bundler tries. */
function resolveImport(from, specifier) {
  const base = path.resolve(path.dirname(from), specifier.replace(/\?.*$/, ''));
  const candidates = [base, ...['.ts', '.tsx', '.js', '.mjs'].map((ext) => base + ext), ...['index.ts', 'index.tsx'].map((name) => path.join(base, name))];
  return candidates.find(exists) ?? base;
}

/** edges: "from -> to" -> one entry per import statement: the importing file and the file it names. */
const edges = new Map();
for (const file of sourceFiles(frontend)) {
  const from = folderOf(file);
  for (const specifier of importedPaths(withoutComments(readFileSync(file, 'utf8')))) {
    if (!specifier.startsWith('.')) continue;
    const target = resolveImport(file, specifier);
    if (path.relative(frontend, target).startsWith('..')) continue;
    const to = folderOf(target);
    if (to === from) continue;
    const key = `${from} -> ${to}`;
    if (!edges.has(key)) edges.set(key, []);
    edges.get(key).push(`${path.relative(frontend, file)} -> ${path.relative(frontend, target)}`);
  }
}

const byName = (a, b) => (a === b ? 0 : a === ROOT ? -1 : b === ROOT ? 1 : a.localeCompare(b));
const keys = [...edges.keys()].sort((a, b) => {
  const [fa, ta] = a.split(' -> ');
  const [fb, tb] = b.split(' -> ');
  return byName(fa, fb) || byName(ta, tb);
});

if (!quiet) {
  let current = null;
  for (const key of keys) {
    const [from, to] = key.split(' -> ');
    if (from !== current) {
      console.log(from);
      current = from;
    }
    console.log(`  -> ${to} (${edges.get(key).length})`);
  }
}

const mutual = keys.filter((key) => {
  const [from, to] = key.split(' -> ');
  return byName(from, to) < 0 && edges.has(`${to} -> ${from}`);
});
for (const key of mutual) {
  const [a, b] = key.split(' -> ');
  console.error(`\nMutual pair: ${a} <-> ${b}`);
  for (const line of new Set([...edges.get(`${a} -> ${b}`), ...edges.get(`${b} -> ${a}`)])) console.error(`  ${line}`);
}
const folders = new Set(keys.flatMap((key) => key.split(' -> ')));
const summary = `${folders.size} folders, ${keys.length} folder imports, ${mutual.length} mutual pair${mutual.length === 1 ? '' : 's'}.`;
if (mutual.length === 0) console.log(summary);
else console.error(`\n${summary}`);
process.exit(mutual.length === 0 ? 0 : 1);
