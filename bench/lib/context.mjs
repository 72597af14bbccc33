// What every group of figures shares: the cached library, fresh HOME folders
// seeded with one of its databases, and the app started the way the
// end-to-end tests start it.
import { copyFileSync, mkdirSync, mkdtempSync } from 'node:fs';
import path from 'node:path';
import { readManifest } from './generate.mjs';
import { launchTime } from './processes.mjs';
import { installPageProbes } from './page.mjs';

export class BenchContext {
  constructor({ harness, library, runDir, repoRoot, cloudBinary, bareBinary, bareEditorDir, keyToScreenBinary, textViewBinary, log }) {
    this.harness = harness;
    this.library = library;
    this.runDir = runDir;
    this.repoRoot = repoRoot;
    this.cloudBinary = cloudBinary;
    this.bareBinary = bareBinary;
    this.bareEditorDir = bareEditorDir;
    this.keyToScreenBinary = keyToScreenBinary;
    this.textViewBinary = textViewBinary;
    this.log = log;
    this.manifests = {};
    /** The big library's HOME, seeded once by the first group that needs it. @type {string | undefined} */
    this.bigHome = undefined;
  }

  manifest(key) {
    this.manifests[key] ??= readManifest(this.library, key);
    return this.manifests[key];
  }

  dataDirOf(home) {
    return path.join(this.harness.environmentFor(home).XDG_DATA_HOME, this.harness.appDataDirName);
  }

  databaseOf(home) {
    return path.join(this.dataDirOf(home), 'tamsel.db');
  }

  /** A new HOME whose app data folder holds the dataset's tamsel.db (the Markdown mirror is written by the app). */
  seedHome(key) {
    const home = mkdtempSync(path.join(this.runDir, `home-${key}-`));
    mkdirSync(this.dataDirOf(home), { recursive: true });
    copyFileSync(path.join(this.library, `${key}.db`), this.databaseOf(home));
    return home;
  }

  /** Starts the app on `home`; answers the harness's app, its launch time and its main process id. */
  async start(home) {
    const app = await this.harness.startApp({ home });
    await app.browser.setTimeout({ script: 180_000 });
    await installPageProbes(app.browser);
    const [pid] = this.harness.appProcesses(home);
    return { app, launchedAt: launchTime(home), pid };
  }
}
