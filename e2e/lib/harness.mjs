// The tests' registration on node:test: `test(name, fn, { timeoutMs })` and `afterAll(fn)`.
// run.mjs runs each file in a process of its own, one file at a time.
import { after, test as nodeTest } from 'node:test';
import path from 'node:path';

// A heading per file, as the report of the whole suite names no file beside a passing test.
console.log(`# ${path.relative(process.cwd(), process.argv[1] ?? '')}`);

// A test that hangs is failed after `timeoutMs`; the next one starts regardless.
export function test(name, fn, { timeoutMs = 60_000 } = {}) {
  nodeTest(name, { timeout: timeoutMs }, () => Promise.resolve().then(fn).catch((error) => { throw plainDriverError(error); }));
}

// The driver's errors carry the whole request (URL, options, agent); printed, they push the
// message itself out of the part of a long report one gets to read. Kept: the name, message, stack.
function plainDriverError(error) {
  if (!(error instanceof Error) || !('opts' in error)) return error;
  const plain = new Error(`${error.name}: ${error.message}`);
  plain.stack = `${plain.message}\n${(error.stack ?? '').split('\n').slice(1).join('\n')}`;
  return plain;
}

// Runs once after the file's tests, pass or fail (to close the app). A clean-up that fails or
// hangs is printed and the next one still runs: the file's tests have already said what they saw.
export function afterAll(fn) {
  after(async () => {
    try {
      await withTimeout(Promise.resolve().then(fn), 30_000, 'clean-up');
    } catch (error) {
      console.log(`# clean-up failed: ${error.message}`);
    }
  });
}

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}
