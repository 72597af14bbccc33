// The save path's page (docs/save-path.md) against the code: each name its table of steps gives is
// still in the file the table gives, each file the page names exists, and each file of the table
// links back to the page from its opening comment (a C++ file's opening comment is its header's).
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';

const repositoryRoot = path.resolve(__dirname, '..', '..');
const PAGE = 'docs/save-path.md';
const page = readFileSync(path.join(repositoryRoot, PAGE), 'utf8');

const TABLE_START = '<!-- save-path-steps: start -->';
const TABLE_END = '<!-- save-path-steps: end -->';
const REPOSITORY_PATH = /^(frontend|src|tests|bench|e2e|docs|packaging|scripts)\/\S*$/;

interface Step {
  row: string;
  names: string[];
  file: string | undefined;
}

/** The code spans of a Markdown text, with a table's escaped bars unescaped. */
function codeSpans(text: string): string[] {
  return [...text.matchAll(/`([^`]+)`/g)].map((match) => (match[1] ?? '').replaceAll('\\|', '|'));
}

/** The rows of the table of steps: the step, its names (column 2) and its file (column 3). */
function stepsOfPage(): Step[] {
  const start = page.indexOf(TABLE_START);
  const end = page.indexOf(TABLE_END);
  if (start < 0 || end < start) return [];
  const rows = page
    .slice(start + TABLE_START.length, end)
    .split('\n')
    .filter((line) => line.startsWith('|'))
    .slice(2); // the header and its rule
  return rows.map((row) => {
    const cells = row.split(/(?<!\\)\|/).slice(1, -1);
    return { row: (cells[0] ?? '').trim(), names: codeSpans(cells[1] ?? ''), file: codeSpans(cells[2] ?? '')[0] };
  });
}

const read = (file: string) => readFileSync(path.join(repositoryRoot, file), 'utf8');
const exists = (file: string) => existsSync(path.join(repositoryRoot, file));

/** Whether `identifier` stands in `text` as a whole name, not inside a longer one. */
function holdsName(text: string, identifier: string): boolean {
  const escaped = identifier.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return new RegExp(`(?<![\\w$])${escaped}(?![\\w$])`).test(text);
}

/** The file whose opening comment speaks for `file`: a C++ source's header, else the file itself. */
function commentedFile(file: string): string {
  const header = file.replace(/\.cpp$/, '.h');
  return header !== file && exists(header) ? header : file;
}

/** The comment lines a file opens with (after `#pragma once`). */
function openingComment(text: string): string {
  const lines: string[] = [];
  for (const line of text.split('\n')) {
    const trimmed = line.trim();
    if (trimmed === '#pragma once' || trimmed === '') continue;
    if (!trimmed.startsWith('//')) break;
    lines.push(trimmed);
  }
  return lines.join('\n');
}

const steps = stepsOfPage();

describe(`the save path's page, ${PAGE}`, () => {
  it('has its table of steps, each with a name and a file', () => {
    expect(steps.length).toBeGreaterThan(10);
    for (const step of steps) {
      expect(step.names, `step ${step.row} names no function or class`).not.toEqual([]);
      expect(step.file, `step ${step.row} gives no file`).toMatch(REPOSITORY_PATH);
    }
  });

  for (const step of steps) {
    const file = step.file ?? '';
    it(`step ${step.row}: ${step.names.join(', ')} in ${file}`, () => {
      expect(exists(file), `step ${step.row}: ${file} does not exist (moved? give its new path in ${PAGE})`).toBe(true);
      const text = read(file);
      for (const name of step.names) {
        // `Class.member` and `namespace::name`: each part stands in the file.
        for (const part of name.split(/::|\./)) {
          expect(holdsName(text, part), `step ${step.row}: \`${name}\` is not in ${file} (${part} not found)`).toBe(true);
        }
      }
      const commented = commentedFile(file);
      expect(openingComment(read(commented)), `the opening comment of ${commented} does not link to ${PAGE}`).toContain(PAGE);
    });
  }

  it('names only files that exist', () => {
    const named = [...new Set(codeSpans(page).filter((span) => REPOSITORY_PATH.test(span)))];
    expect(named.filter((file) => !exists(file))).toEqual([]);
  });
});
