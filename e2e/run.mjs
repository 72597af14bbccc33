// Runs every e2e/tests/*.test.mjs (or the files named on the command line)
// and ends with the line "N passed, N failed". Exit code 1 on any failure.
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { takeRegistered, withTimeout } from './lib/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const files = process.argv.length > 2
  ? process.argv.slice(2).map((f) => path.resolve(f))
  : readdirSync(path.join(here, 'tests')).filter((f) => f.endsWith('.test.mjs')).sort()
      .map((f) => path.join(here, 'tests', f));

let passed = 0;
let failed = 0;

// A WebDriver call left running by a test that already ended (it timed out, or did not await
// something) may reject later. Node would end the whole run on that; instead the rejection fails
// the test running when it arrives, or is printed when none is.
let running = null;
process.on('unhandledRejection', (error) => {
  const text = String(error?.stack ?? error).split('\n').join('\n  ');
  if (running) running.stray ??= text;
  else console.log(`# a promise rejected between tests: ${text}`);
});
for (const file of files) {
  console.log(`# ${path.relative(here, file)}`);
  let loaded;
  try {
    await import(pathToFileURL(file).href);
    loaded = takeRegistered();
  } catch (error) {
    failed += 1;
    console.log(`not ok - ${path.basename(file)} did not load: ${error.stack ?? error}`);
    continue;
  }
  for (const { name, fn, timeoutMs } of loaded.tests) {
    const started = Date.now();
    running = { stray: null };
    try {
      await withTimeout(Promise.resolve().then(fn), timeoutMs, name);
      if (running.stray) throw new Error(`a promise of this test rejected unawaited:\n${running.stray}`);
      passed += 1;
      console.log(`ok - ${name} (${Date.now() - started} ms)`);
    } catch (error) {
      failed += 1;
      console.log(`not ok - ${name}\n  ${String(error.stack ?? error).split('\n').join('\n  ')}`);
    } finally {
      running = null;
    }
  }
  for (const cleanup of loaded.after) {
    try {
      await withTimeout(Promise.resolve().then(cleanup), 30_000, 'clean-up');
    } catch (error) {
      console.log(`# clean-up failed: ${error.message}`);
    }
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
