// Starts the real build/tamsel through WebKitWebDriver with a temporary HOME,
// and gives tests a webdriverio browser plus a few helpers around it.
//
//   const app = await startApp();          // fresh HOME
//   await startApp({ binary, env });        // another build, extra environment
//   await app.call('plugin:app|version');   // one bridge call, {ok, value|error}
//   await app.screenshot('main-page');      // e2e/out/main-page.png
//   await app.restart();                     // same HOME, new process
//   await app.kill();                        // kill -9, until it is gone
//   await app.crashAndRestart();             // kill -9, then the same HOME again
//   await app.close();
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync, chmodSync, existsSync, readFileSync, readdirSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { remote } from 'webdriverio';
import { sleep } from './waiting.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '..', '..');
export const outDir = path.join(repoRoot, 'e2e', 'out');
export const appBinary = process.env.TAMSEL_BINARY ?? path.join(repoRoot, 'build', 'tamsel');
export const appDataDirName = 'com.tamsel.writer.cn';
// The application id the app registers on the session bus: one app per desktop session.
export const applicationId = 'com.tamsel.writer.cn';


function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = /** @type {net.AddressInfo} */ (server.address());
      server.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const open = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1');
      socket.once('connect', () => { socket.destroy(); resolve(true); });
      socket.once('error', () => resolve(false));
    });
    if (open) return;
    await sleep(100);
  }
  throw new Error(`WebKitWebDriver did not listen on port ${port}`);
}

// A default handler for web, mail and phone links that only writes the URL
// down, so tests can see what the app handed to the system.
function installRecordingOpener(home, env) {
  const record = path.join(home, 'opened-urls.txt');
  const script = path.join(home, 'record-url.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
  chmodSync(script, 0o755);
  const apps = path.join(env.XDG_DATA_HOME, 'applications');
  mkdirSync(apps, { recursive: true });
  writeFileSync(path.join(apps, 'tamsel-test-opener.desktop'), [
    '[Desktop Entry]', 'Type=Application', 'Name=Recording opener', `Exec=${script} %u`, 'NoDisplay=true',
    'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;', '',
  ].join('\n'));
  mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(path.join(env.XDG_CONFIG_HOME, 'mimeapps.list'), [
    '[Default Applications]',
    ...['http', 'https', 'mailto', 'tel'].map((s) => `x-scheme-handler/${s}=tamsel-test-opener.desktop`), '',
  ].join('\n'));
  return record;
}

export function environmentFor(home) {
  return {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: path.join(home, '.local', 'share'),
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_STATE_HOME: path.join(home, '.local', 'state'),
    // No portal: the file chooser is GTK's own dialog inside the test display.
    GTK_USE_PORTAL: '0',
    // No accessibility bus or settings daemon to start for each run.
    NO_AT_BRIDGE: '1',
    GSETTINGS_BACKEND: 'memory',
    LANG: 'C.UTF-8',
  };
}

// How long a screenshot waits for a frame before it asks the page for one.
const FRAME_REQUEST_MS = 100;

// Run in the page: a transparent outline on the root, put on or taken off, makes the page draw a
// frame without changing what it shows or where anything is; the last call takes it off for good.
function drawUnchangedFrame(last) {
  const root = document.documentElement;
  if (!last && !root.style.outline) root.style.outline = '1px solid transparent';
  else root.style.removeProperty('outline');
  if (root.getAttribute('style') === '') root.removeAttribute('style');
}

const INSPECTOR_BIND_FAILURE = /Failed to start remote inspector server[^\n]*/;
class InspectorPortTaken extends Error {}
// A start under load takes a few seconds; one that waits this long waits for nothing.
const SESSION_START_MS = 30_000;

class App {
  constructor(home, { binary = appBinary, args = [], bridge = true, env = {} } = {}) {
    this.home = home;
    this.binary = binary;
    this.args = args;
    this.bridge = bridge;
    this.env = { ...environmentFor(home), ...env };
    this.dataDir = path.join(this.env.XDG_DATA_HOME, appDataDirName);
    this.openedUrlsFile = installRecordingOpener(home, this.env);
    this.driver = null;
    this.driverLog = [];
    this.browser = null;
  }

  async startDriver() {
    this.port = await freePort();
    this.driver = spawn('WebKitWebDriver', [`--port=${this.port}`, '--host=127.0.0.1'], {
      env: this.env, stdio: ['ignore', 'pipe', 'pipe'],
    });
    for (const stream of [this.driver.stdout, this.driver.stderr])
      stream.on('data', (chunk) => this.driverLog.push(String(chunk)));
    await waitForPort(this.port, 10_000);
  }

  // kill -9 of every process of the app for this HOME: nothing is flushed or saved.
  killApp() {
    for (const pid of appProcesses(this.home, this.binary)) {
      try { process.kill(pid, 'SIGKILL'); } catch { /* gone meanwhile */ }
    }
  }

  async stopDriver() {
    if (!this.driver) return;
    const driver = this.driver;
    this.driver = null;
    const exited = new Promise((resolve) => driver.once('exit', resolve));
    driver.kill('SIGTERM');
    await Promise.race([exited, sleep(5000)]);
  }

  // WebKitWebDriver picks a free port for the app's inspector server and lets go of it before the
  // app binds it. Now and then another socket takes the port first: the app cannot listen there and
  // the session would wait for ever. That start is ended and made once more; any other failure stands,
  // told with what the driver and the app printed meanwhile.
  async openSession() {
    const logFrom = this.driverLog.length;
    try {
      for (let attempt = 1; ; attempt++) {
        try {
          this.browser = await this.createSession();
          break;
        } catch (error) {
          if (attempt > 1 || !(error instanceof InspectorPortTaken)) throw error;
          console.log(`# ${error.message}; starting the app once more`);
        }
      }
      await this.waitForPage();
    } catch (error) {
      const said = this.driverLog.slice(logFrom).join('').trim().slice(-4000);
      throw new Error(`${error.message}${said ? `\nWebKitWebDriver said:\n${said}` : ''}`);
    }
  }

  async createSession() {
    const logFrom = this.driverLog.length;
    const said = () => this.driverLog.slice(logFrom).join('');
    const session = remote({
      hostname: '127.0.0.1', port: this.port, path: '/', logLevel: 'error',
      connectionRetryCount: 0,
      capabilities: /** @type {WebdriverIO.Capabilities} */ ({ 'webkitgtk:browserOptions': { binary: this.binary, args: this.args } }),
    });
    let settled = false;
    session.then(() => { settled = true; }, () => { settled = true; });
    const deadline = Date.now() + SESSION_START_MS;
    while (!settled) {
      if (Date.now() > deadline) throw new Error(`the app's session did not start in ${SESSION_START_MS} ms`);
      const bindFailure = said().match(INSPECTOR_BIND_FAILURE);
      if (bindFailure) {
        // The driver never answers that request, whatever happens to the app: both go.
        await this.stopDriver();
        this.killApp();
        await waitForExit(this.home, this.binary, 15_000);
        await this.startDriver();
        throw new InspectorPortTaken(bindFailure[0]);
      }
      await sleep(100);
    }
    return session;
  }

  // Waits until the page of the app has loaded (the bridge is there, unless the window has none).
  async waitForPage() {
    await this.browser.waitUntil(
      async () => this.browser.execute((bridge) => document.readyState === 'complete'
        && (!bridge || Boolean(window.webkit?.messageHandlers?.tamsel)), this.bridge),
      { timeout: 20_000, interval: 100, timeoutMsg: 'the app page did not load' },
    );
  }

  // One raw bridge call from the page: answers the parsed reply {ok, value | error}.
  async call(op, args = {}) {
    const reply = await this.browser.executeAsync((op, args, done) => {
      window.webkit.messageHandlers.tamsel.postMessage({ op, args })
        .then((text) => done({ text }), (error) => done({ thrown: String(error) }));
    }, op, args);
    if (reply.thrown) throw new Error(`bridge call ${op} threw: ${reply.thrown}`);
    if (typeof reply.text !== 'string') throw new Error(`bridge call ${op} answered no text`);
    return JSON.parse(reply.text);
  }

  // A bridge call that must succeed: answers its value.
  async value(op, args = {}) {
    const reply = await this.call(op, args);
    if (!reply.ok) throw new Error(`${op} failed: ${JSON.stringify(reply.error)}`);
    return reply.value;
  }

  // The web view gives the driver its picture after the next frame it draws. Painted without
  // compositing, a page where nothing moves draws no frame, and the picture would wait until the
  // driver gives up: while it waits, the page is asked now and then for a frame that changes no pixel.
  async screenshot(name) {
    mkdirSync(outDir, { recursive: true });
    const file = path.join(outDir, `${name}.png`);
    let taken = false;
    const picture = this.browser.saveScreenshot(file).finally(() => { taken = true; });
    // A page between two documents cannot run the request; the next one, or the picture, answers.
    const askForFrame = (last) => this.browser.execute(drawUnchangedFrame, last).catch(() => undefined);
    while (!taken) {
      await Promise.race([picture.catch(() => undefined), sleep(FRAME_REQUEST_MS)]);
      if (!taken) await askForFrame(false);
    }
    await picture;
    await askForFrame(true);
    return file;
  }

  openedUrls() {
    if (!existsSync(this.openedUrlsFile)) return [];
    return readFileSync(this.openedUrlsFile, 'utf8').split('\n').filter(Boolean);
  }

  async endSession() {
    if (!this.browser) return;
    const browser = this.browser;
    this.browser = null;
    try { await browser.deleteSession(); } catch { /* the app may be gone already */ }
    await waitForExit(this.home, this.binary, 15_000);
  }

  // kill -9, then waits until the processes and their hold on the application id are gone.
  async kill() {
    this.killApp();
    await waitForExit(this.home, this.binary, 15_000);
  }

  // Kills the app at once (SIGKILL: nothing is flushed or saved), then starts it again with the same HOME.
  async crashAndRestart() {
    await this.kill();
    const browser = this.browser;
    this.browser = null;
    try { await browser?.deleteSession(); } catch { /* the session died with the app */ }
    await this.openSession();
  }

  // Ends the app and starts it again with the same HOME.
  async restart() {
    await this.endSession();
    await this.openSession();
  }

  async close({ keepHome = false } = {}) {
    let failure = null;
    try {
      await this.endSession();
    } catch (error) {
      failure = error;
    }
    // A crashed or hung page, or a restart whose session never opened, can leave the app running:
    // the next file must not find its window or its hold on the application id.
    if (appProcesses(this.home, this.binary).length > 0) {
      this.killApp();
      await waitForExit(this.home, this.binary, 5000).catch(() => undefined);
    }
    await this.stopDriver();
    // The web view's helper processes may still be writing their caches.
    if (!keepHome) rmSync(this.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    if (failure) throw failure;
  }
}

// `binary`, `args` and `bridge: false` start another WebKitGTK program instead (the benchmarks' bare window).
/** @param {{ home?: string, binary?: string, args?: string[], bridge?: boolean, env?: Record<string, string> }} [options] */
export async function startApp({ home, ...program } = {}) {
  const app = new App(home ?? mkdtempSync(path.join(os.tmpdir(), 'tamsel-e2e-')), program);
  await app.startDriver();
  try {
    await app.openSession();
  } catch (error) {
    await app.close();
    throw error;
  }
  return app;
}

// ---- The X11 side: what the window manager would see. ----

// The top-level windows on screen titled `title`: [{id, width, height, x, y}]. GTK gives its own
// helper windows the application name 塔姆塞 as well: the unmapped client leader and, during a
// drag, small mapped windows off the screen's edge; both are left out.
export function findWindows(title = '塔姆塞') {
  const tree = windowTree();
  const windows = [];
  let viewable = null;
  for (const line of tree.split('\n')) {
    const m = line.match(/^\s*(0x[0-9a-f]+) "(.*)": .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)/);
    if (!m || m[2] !== title) continue;
    const win = { id: m[1], width: +m[3], height: +m[4], x: +m[7], y: +m[8] };
    if (win.x + win.width <= 0 || win.y + win.height <= 0) continue;
    viewable ??= viewableWindows(title);
    if (viewable.has(Number(win.id))) windows.push(win);
  }
  return windows;
}

// The ids of the mapped windows titled `title`.
function viewableWindows(title) {
  const exactly = `^${title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`;
  try {
    const ids = execFileSync('xdotool', ['search', '--onlyvisible', '--name', exactly], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    return new Set(ids.split('\n').filter(Boolean).map(Number));
  } catch {
    return new Set();  // none
  }
}

// The window that has the keyboard focus (its X id as a number), or null when none has.
export function focusedWindow() {
  try {
    return Number(execFileSync('xdotool', ['getwindowfocus'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }));
  } catch {
    return null;  // the pointer root
  }
}

// xwininfo fails when a window closes while it walks the tree (a dialog going
// away, a menu closing); the next walk sees a settled tree.
function windowTree() {
  for (let attempt = 1; ; attempt++) {
    try {
      return execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (error) {
      if (attempt >= 5) throw error;
    }
  }
}

export function windowProperties(id) {
  return execFileSync('xprop', ['-id', id], { encoding: 'utf8' });
}

export function screenSize() {
  const info = execFileSync('xwininfo', ['-root'], { encoding: 'utf8' });
  return { width: +info.match(/Width: (\d+)/)[1], height: +info.match(/Height: (\d+)/)[1] };
}

// The app processes started for this HOME (the driver starts them, so their
// ids are found through /proc).
export function appProcesses(home, binary = appBinary) {
  const pids = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const argv0 = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0')[0];
      if (path.resolve(argv0) !== path.resolve(binary)) continue;
      const environ = readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0');
      if (environ.includes(`HOME=${home}`)) pids.push(Number(entry));
    } catch { /* gone meanwhile */ }
  }
  return pids;
}

// The process that owns the application id on the session bus, or null.
export function applicationIdOwner() {
  try {
    const answer = execFileSync('gdbus', ['call', '--session', '--dest', 'org.freedesktop.DBus',
      '--object-path', '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.GetConnectionUnixProcessID', applicationId],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    return Number(answer.match(/\d+/)[0]);
  } catch {
    return null;  // no owner (or no bus)
  }
}

// Whether the id is still owned by an app of `home` (or by a process already gone): the bus lets
// go of a killed app's name a moment after the process is gone, and a start before that would
// hand itself over to the dead app and end.
function idHeldFor(home) {
  const owner = applicationIdOwner();
  if (owner === null) return false;
  try {
    return readFileSync(`/proc/${owner}/environ`, 'utf8').split('\0').includes(`HOME=${home}`);
  } catch {
    return true;  // gone, and the bus has not noticed yet
  }
}

/** The parent of each process now running, by process id. */
function parentsOfProcesses() {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone meanwhile */ }
  }
  return parents;
}

// Resident memory in MiB of the app's processes for this HOME and every process they started (the
// web view's content, network and GPU helpers), each process's resident set added up.
export function appMemoryMiB(home, binary = appBinary) {
  const parents = parentsOfProcesses();
  const members = new Set(appProcesses(home, binary));
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (!members.has(pid) && members.has(parent)) {
        members.add(pid);
        grew = true;
      }
    }
  }
  let kib = 0;
  for (const pid of members) {
    try {
      kib += Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+) kB/m)?.[1] ?? 0);
    } catch { /* ended meanwhile */ }
  }
  return kib / 1024;
}

async function waitForExit(home, binary, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (appProcesses(home, binary).length === 0 && !idHeldFor(home)) return;
    await sleep(100);
  }
  throw new Error('the app did not exit after its session ended');
}
