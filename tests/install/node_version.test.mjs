// The set-up's Node.js check: the range it asks for is one that every installed build and test tool
// of the front end accepts, it reads that range as npm does, its message says what happens, and the
// release it fetches is inside the range.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const frontend = path.join(root, 'frontend');
const require = createRequire(import.meta.url);
const checker = require(path.join(root, 'scripts', 'node-version.cjs'));
// npm's own reading of ranges, from the front end's installed packages.
const semver = createRequire(path.join(frontend, 'package.json'))('semver');
const range = checker.requiredRange();

test('every installed build and test tool runs on the lowest release of each line the set-up accepts', () => {
  const lock = JSON.parse(readFileSync(path.join(frontend, 'package-lock.json'), 'utf8'));
  const floors = range.split('||').map((part) => semver.minVersion(part).version);
  const refusing = [];
  let tools = 0;
  for (const [where, entry] of Object.entries(lock.packages)) {
    // Development packages only: the app's own libraries run in the web view, not in Node.js.
    if (!where || !(entry.dev || entry.devOptional)) continue;
    const manifest = path.join(frontend, where, 'package.json');
    if (!existsSync(manifest)) continue;  // an optional package for another platform
    const engines = JSON.parse(readFileSync(manifest, 'utf8')).engines?.node;
    if (!engines) continue;
    tools += 1;
    for (const floor of floors) if (!semver.satisfies(floor, engines)) refusing.push(`${where} (${engines}) refuses ${floor}`);
  }
  assert.ok(tools > 50, `only ${tools} installed packages name a Node.js range`);
  assert.deepEqual(refusing, []);
});

test('the set-up reads the range as npm does', () => {
  const versions = ['v18.20.4', 'v20.0.0', 'v20.18.3', 'v20.19.0', 'v20.20.2', 'v21.7.3', 'v22.12.0', 'v22.13.0', 'v22.15.1', 'v22.16.0',
    'v23.11.0', 'v24.0.0', 'v26.1.0', process.version];
  for (const version of versions)
    assert.equal(checker.satisfies(version, range), semver.satisfies(version, range), `${version} against ${range}`);
});

test('an older Node.js is told the range and that the set-up fetches a release inside it; the running one passes', () => {
  const message = checker.check('v18.20.4', range);
  for (const part of ['Node.js 18.20.4 cannot build the front end', range, `Node.js ${checker.fetchedRelease}`, 'npm registry', '.node/'])
    assert.ok(message.includes(part), `the message lacks "${part}":\n${message}`);
  assert.ok(semver.satisfies(checker.fetchedRelease, range), `the set-up fetches Node.js ${checker.fetchedRelease}, outside ${range}`);
  assert.equal(checker.check(process.version, range), null);
  const script = path.join(root, 'scripts', 'node-version.cjs');
  assert.equal(execFileSync(process.execPath, [script], { encoding: 'utf8' }), '');
  assert.equal(execFileSync(process.execPath, [script, '--release'], { encoding: 'utf8' }), `${checker.fetchedRelease}\n`);
  assert.equal(execFileSync(process.execPath, [script, '--npm-release'], { encoding: 'utf8' }), `${checker.fetchedNpmRelease}\n`);
});

test('the npm fetched beside Node.js runs on it', () => {
  // npm's own manifest, where the set-up fetched it; the range it names is in npm's package.json.
  const manifest = path.join(root, '.node', 'node_modules', 'npm', 'package.json');
  const npm = existsSync(manifest) ? JSON.parse(readFileSync(manifest, 'utf8')) : null;
  if (npm === null) return;  // this machine's Node.js fits: nothing was fetched
  assert.equal(npm.version, checker.fetchedNpmRelease);
  assert.ok(semver.satisfies(checker.fetchedRelease, npm.engines.node), `npm ${npm.version} needs ${npm.engines.node}`);
});
