// Background music in the real app: a short WAV imported through the music panel plays (its time
// advances) and is still in the playlist after a restart.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { afterAll, test } from '../lib/harness.mjs';
import { pagePicture } from '../lib/desk.mjs';
import { waitFor } from '../lib/waiting.mjs';
import { startApp } from '../lib/app.mjs';

const app = await startApp();
afterAll(() => app.close());

const panel = '[data-music-panel]';

const screenshot = (name) => pagePicture(app, name);

async function openPanel() {
  const b = app.browser;
  await waitFor('the writing desk', () => b.execute(() => Boolean(document.querySelector('[data-directory-row], [data-chapter-row]'))), 30_000);
  if (!(await b.$(panel).isExisting())) await (await b.$('button=音乐')).click();
  await (await b.$(panel)).waitForExist({ timeout: 5000 });
}

const listedTracks = () =>
  app.browser.execute((selector) => [...document.querySelectorAll(`${selector} [data-music-track] button:first-child`)].map((row) => row.textContent), panel);

// The text as it stands (the driver's visible text leaves out lines cut short with an ellipsis).
const textOf = (selector) => app.browser.execute((selector) => document.querySelector(selector)?.textContent ?? null, selector);

const playback = () =>
  app.browser.execute(() => {
    const audio = /** @type {HTMLAudioElement} */ (document.querySelector('[data-music-audio]'));
    return { time: audio.currentTime, paused: audio.paused, duration: audio.duration };
  });

test('a WAV imported into the music panel plays, and is still listed after a restart', async () => {
  const wav = path.join(app.home, '雨声.wav');
  execFileSync('sox', ['-n', '-r', '22050', '-c', '1', wav, 'synth', '6', 'sine', '440', 'vol', '0.1']);

  await openPanel();
  await screenshot('music-empty');
  await (await app.browser.$('[data-music-input]')).addValue(wav);
  await waitFor('the track in the playlist', async () => (await listedTracks()).length === 1);
  assert.deepEqual(await listedTracks(), ['1雨声']);
  assert.equal(await textOf(`${panel} [data-music-message]`), '已加入 1 首本地音乐');

  await (await app.browser.$(`${panel} button[aria-label="播放"]`)).click();
  const started = await waitFor('the track to play', async () => {
    const state = await playback();
    return !state.paused && state.time > 0.3 ? state : null;
  });
  // The time keeps advancing: the track is really being played.
  await waitFor('the time to advance', async () => (await playback()).time > started.time + 0.5);
  assert.equal(Math.round((await playback()).duration), 6);
  assert.equal(await textOf(`${panel} [data-music-duration]`), '0:06');
  await screenshot('music-playing');

  await app.restart();
  await openPanel();
  await waitFor('the stored playlist', async () => (await listedTracks()).length === 1);
  assert.deepEqual(await listedTracks(), ['1雨声']);
  assert.equal(await textOf(`${panel} [data-music-current]`), '雨声');
  await screenshot('music-after-restart');
}, { timeoutMs: 120_000 });
