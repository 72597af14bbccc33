// A start-up that fails on the library database: the writer sees a native
// dialog titled 塔姆塞 with the message and the database path; the process
// still ends with exit code 101 and its one line on standard error, and the
// data folder is left exactly as it was.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { chmodSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { appBinary, appDataDirName, environmentFor, findWindows, outDir, repoRoot, windowProperties } from '../lib/app.mjs';
import { waitFor } from '../lib/waiting.mjs';

const scratch = mkdtempSync(path.join(os.tmpdir(), 'tamsel-start-failure-'));
afterAll(() => {
  for (const entry of readdirSync(scratch)) {
    try { chmodSync(path.join(scratch, entry, '.local', 'share', appDataDirName), 0o755); } catch { /* not made */ }
  }
  rmSync(scratch, { recursive: true, force: true });
});
const closer = path.join(scratch, 'wm_delete_window');
execFileSync('cc', ['-o', closer, path.join(repoRoot, 'e2e', 'tools', 'wm_delete_window.c'), '-lX11']);

// Every entry below a folder with its kind, mode and (for files) a hash of its bytes.
function snapshot(folder) {
  const entries = {};
  const walk = (dir) => {
    for (const name of readdirSync(dir).sort()) {
      const full = path.join(dir, name);
      const info = statSync(full);
      const key = path.relative(folder, full);
      if (info.isDirectory()) {
        entries[key] = `folder ${info.mode.toString(8)}`;
        walk(full);
      } else {
        entries[key] = `file ${info.mode.toString(8)} ${createHash('sha256').update(readFileSync(full)).digest('hex')}`;
      }
    }
  };
  walk(folder);
  return entries;
}

// Another process holding the library folder, as a running Tamsel does (through another
// session bus, or another build): answers the function that lets go.
async function holdFolder(dir) {
  // The helper itself holds the lock, so that ending it lets go. It waits for the lock rather than
  // giving up, since the check below holds it for a moment too.
  const holder = spawn('bash', ['-c', 'exec 9<"$0" && flock 9 && exec sleep 300', dir], { stdio: 'ignore' });
  const taken = () => spawnSync('flock', ['--nonblock', dir, 'true']).status !== 0;
  await waitFor('the helper to hold the folder', taken, 30_000);
  return () => holder.kill();
}

// Each case prepares the data folder of a fresh home (and may answer what undoes that
// afterwards); `says` is the reason the message must give.
const cases = {
  'damaged-database': { prepare: (dir) => writeFileSync(path.join(dir, 'tamsel.db'), Buffer.from('这不是数据库。'.repeat(400))) },
  'newer-schema': {
    prepare: (dir) => execFileSync('sqlite3', [path.join(dir, 'tamsel.db'), `
      CREATE TABLE _tamsel_migrations (version INTEGER PRIMARY KEY, description TEXT NOT NULL,
        installed_on TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, success INTEGER NOT NULL, checksum TEXT NOT NULL,
        execution_time INTEGER NOT NULL);
      INSERT INTO _tamsel_migrations (version, description, success, checksum, execution_time)
        VALUES (13, 'from_a_later_release', 1, '0000000000000000', 1);`]),
  },
  // A hand-made library whose chapters already have the column the second migration adds: the
  // first one would apply, the second cannot, so neither may be committed.
  'migration-that-cannot-apply': {
    prepare: (dir) => execFileSync('sqlite3', [path.join(dir, 'tamsel.db'), `
      CREATE TABLE chapters (id TEXT PRIMARY KEY, title TEXT NOT NULL, content TEXT NOT NULL DEFAULT '',
        summary TEXT NOT NULL DEFAULT '', position INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL,
        updated_at TEXT NOT NULL, review TEXT);
      INSERT INTO chapters (id, title, content, created_at, updated_at) VALUES ('c1', '第一章', '雨夜', 't', 't');`]),
  },
  'database-is-a-folder': { prepare: (dir) => mkdirSync(path.join(dir, 'tamsel.db')) },
  'read-only-data-folder': {
    prepare: (dir) => chmodSync(dir, 0o555),
    says: (dir) => `数据库所在的文件夹是只读的，写下的内容无法保存：${dir}`,
  },
  // Up to date, so that no migration would write into it: a start without a display migrates and ends.
  'read-only-database': {
    prepare: (dir, env) => {
      spawnSync(appBinary, [], { env: { ...env, DISPLAY: '' }, stdio: 'ignore' });
      chmodSync(path.join(dir, 'tamsel.db'), 0o444);
    },
    says: (dir) => `数据库文件是只读的，写下的内容无法保存：${path.join(dir, 'tamsel.db')}`,
  },
  'read-only-log': {
    prepare: (dir) => {
      execFileSync('sqlite3', [path.join(dir, 'tamsel.db'), 'PRAGMA journal_mode=WAL; CREATE TABLE t (x);']);
      writeFileSync(path.join(dir, 'tamsel.db-wal'), '');
      chmodSync(path.join(dir, 'tamsel.db-wal'), 0o444);
    },
    says: (dir) => `数据库的日志文件是只读的，写下的内容无法保存：${path.join(dir, 'tamsel.db-wal')}`,
  },
  'library-in-use': {
    prepare: (dir) => {
      writeFileSync(path.join(dir, 'tamsel.db'), '');
      return holdFolder(dir);
    },
    says: (dir) => `另一个塔姆塞正在使用这个数据文件夹：${dir}`,
  },
};

for (const [name, { prepare, says }] of Object.entries(cases)) {
  test(`start-up failure (${name}): a dialog titled 塔姆塞, exit 101, the files untouched`, async () => {
    const home = path.join(scratch, name);
    const env = environmentFor(home);
    const dataDir = path.join(env.XDG_DATA_HOME, appDataDirName);
    mkdirSync(dataDir, { recursive: true });
    const undo = await prepare(dataDir, env);
    try {
      await startAndRefuse(name, env, dataDir, says?.(dataDir));
    } finally {
      if (typeof undo === 'function') undo();
    }
  });
}

async function startAndRefuse(name, env, dataDir, reason) {
  const before = snapshot(dataDir);

  // Root may write anywhere; without these capabilities it keeps to the modes, as a writer's account does.
  const child = spawn('setpriv', ['--bounding-set=-dac_override,-dac_read_search', '--', appBinary], {
    env, stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.once('exit', (code) => resolve(code)));

  try {
    const dialog = await waitFor('the failure dialog', () => findWindows('塔姆塞')[0], 20_000);
    const properties = windowProperties(dialog.id);
    assert.match(properties, /_NET_WM_NAME\(UTF8_STRING\) = "塔姆塞"/);
    assert.match(properties, /WM_CLASS\(STRING\) = "com.tamsel.writer.cn", "com.tamsel.writer.cn"/);
    assert.equal(findWindows('塔姆塞').length, 1, 'only the dialog, no app window');
    mkdirSync(outDir, { recursive: true });
    execFileSync('import', ['-window', dialog.id, path.join(outDir, `start-failure-${name}.png`)]);
    // The line is written before the dialog shows.
    await waitFor('the line on standard error', () => stderr.includes('\n'));
    assert.ok(stderr.startsWith('运行塔姆塞时发生错误: '), stderr);
    if (reason) assert.ok(stderr.includes(reason), stderr);

    execFileSync(closer, [dialog.id]);
    assert.equal(await exited, 101);
  } finally {
    child.kill('SIGKILL');  // a case that failed must not leave its dialog to the next one
  }
  assert.equal(stderr.trim().split('\n').length, 1, stderr);
  assert.deepEqual(snapshot(dataDir), before);
}
