// The application as a writer installs it: the executable that `make test-install` put into its
// scratch DESTDIR starts to the writing desk with the version its metadata announces, keeps the
// library in the data folder, and moves a web-view cache that an earlier release left beside the
// library out to the cache folder.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from '../lib/harness.mjs';
import { appDataDirName, startApp } from '../lib/app.mjs';
import { pagePicture, waitForDesk } from '../lib/desk.mjs';

const installed = process.env.TAMSEL_INSTALLED_BINARY;

test('the installed tamsel opens the desk; the web view cache leaves the data folder', async () => {
  assert.ok(installed && existsSync(installed), `no installed executable at ${installed}: run make test-install first`);
  const prefix = path.resolve(path.dirname(installed), '..');
  const metainfo = readFileSync(path.join(prefix, 'share', 'metainfo', `${appDataDirName}.metainfo.xml`), 'utf8');
  const home = mkdtempSync(path.join(os.tmpdir(), 'tamsel-e2e-'));
  const dataDir = path.join(home, '.local', 'share', appDataDirName);
  const oldCache = path.join(dataDir, 'webview', 'cache');
  mkdirSync(oldCache, { recursive: true });
  writeFileSync(path.join(oldCache, 'entry-of-an-earlier-release'), 'cached');

  const app = await startApp({ home, binary: installed });
  try {
    await waitForDesk(app);
    await pagePicture(app, 'installed-desk');
    const version = await app.value('plugin:app|version');
    assert.match(metainfo, new RegExp(`<release version="${version.replaceAll('.', '\\.')}"`));
    assert.ok(existsSync(path.join(dataDir, 'tamsel.db')), 'the library is in the data folder');
    assert.ok(!existsSync(oldCache), 'the old cache is gone from the data folder');
    const movedEntry = path.join(home, '.cache', appDataDirName, 'webview', 'entry-of-an-earlier-release');
    assert.equal(readFileSync(movedEntry, 'utf8'), 'cached');
  } finally {
    await app.close();
  }
}, { timeoutMs: 90_000 });
