// Runs every e2e/tests/*.test.mjs (or the files named on the command line) on node:test, one
// file at a time: they share one X display and one session bus. Options: --test-name-pattern=RE
// (repeatable) runs only the tests whose names match. Prints node:test's report, a line per test, then the
// line "N passed, N failed"; the exit code is 1 on any failure or when nothing ran.
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { run } from 'node:test';
import { spec } from 'node:test/reporters';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const here = path.dirname(fileURLToPath(import.meta.url));
const { values, positionals } = parseArgs({
  options: { 'test-name-pattern': { type: 'string', multiple: true } },
  allowPositionals: true,
});
const files = positionals.length > 0
  ? positionals.map((f) => path.resolve(f))
  : readdirSync(path.join(here, 'tests')).filter((f) => f.endsWith('.test.mjs')).sort()
      .map((f) => path.join(here, 'tests', f));

let passed = 0;
let failed = 0;
const stream = run({
  files,
  concurrency: 1,
  // A file's process ends once its tests and clean-ups are done, whatever it still holds open.
  forceExit: true,
  testNamePatterns: values['test-name-pattern'],
});
// Top-level entries only: a file that fails outside its tests (it did not load, or a promise
// rejected after its test ended) counts as one failure of its own.
stream.on('test:pass', (event) => { if (event.nesting === 0 && !event.skip && !event.todo) passed += 1; });
stream.on('test:fail', (event) => { if (event.nesting === 0) failed += 1; });
const report = stream.compose(spec);
report.pipe(process.stdout);
await new Promise((resolve) => report.on('end', resolve));
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
