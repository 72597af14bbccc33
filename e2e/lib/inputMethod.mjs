// A real pinyin input method for the app: Debian's ibus daemon with the libpinyin engine, on the
// test display, for one HOME. The app started with `env` types through it; X keys reach it with xdotool.
//
//   const pinyin = await startPinyin(home);
//   const app = await startApp({ home, env: pinyin.env });
//   pinyin.type('deng');  pinyin.key('space');   // composes 灯 or another candidate, then commits it
import { execFileSync, spawn } from 'node:child_process';
import { environmentFor } from './app.mjs';
import { waitFor } from './waiting.mjs';

const xdotool = (...args) => execFileSync('xdotool', args.map(String));

export async function startPinyin(home) {
  const env = environmentFor(home);
  // No panel and no emoji helper: the candidates are chosen with keys, and nothing else opens a window.
  const daemon = spawn('ibus-daemon', ['--replace', '--panel=disable', '--emoji-extension=disable'], { env, stdio: 'ignore' });
  const ibus = (...args) => execFileSync('ibus', args, { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  await waitFor('the ibus daemon', () => {
    try {
      return ibus('address') !== '(null)';
    } catch {
      return false;
    }
  }, 20_000);
  // Setting the engine answers a failure even when it took; what counts is the engine in use.
  await waitFor('the libpinyin engine', () => {
    try {
      ibus('engine', 'libpinyin');
    } catch {
      // asked again below
    }
    try {
      return ibus('engine') === 'libpinyin';
    } catch {
      return false;
    }
  }, 20_000);
  return {
    env: { GTK_IM_MODULE: 'ibus' },
    /** Gives the window the X keyboard focus, where the keys go. */
    focus: (windowId) => xdotool('windowfocus', '--sync', windowId),
    /** Letters typed as a hand would, a key at a time. */
    type: (letters) => xdotool('type', '--delay', 60, letters),
    key: (...keys) => xdotool('key', '--delay', 60, ...keys),
    stop() {
      daemon.kill();
    },
  };
}
