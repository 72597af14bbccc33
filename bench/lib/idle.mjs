// What a window costs while nothing moves: the CPU time its processes use in a stretch of idle
// time, taken at the same time after each one's start (a periodic redraw there shows as a burst).
import { sleep } from '../../e2e/lib/waiting.mjs';
import { treeCpuMs } from './processes.mjs';

export const IDLE_FROM_MS = 20_000; // after the start: the page's own start-up work is over
export const IDLE_WINDOW_MS = 20_000;

/**
 * CPU ms a second that `pid`'s process tree uses from IDLE_FROM_MS to IDLE_FROM_MS + IDLE_WINDOW_MS
 * after `startedAt` (wall-clock ms), and the busiest second in it.
 */
export async function idleCpu(pid, startedAt) {
  const wait = startedAt + IDLE_FROM_MS - Date.now();
  if (wait > 0) await sleep(wait);
  const seconds = [];
  let before = treeCpuMs(pid);
  for (let second = 0; second < IDLE_WINDOW_MS / 1000; second += 1) {
    await sleep(1000);
    const now = treeCpuMs(pid);
    seconds.push(now - before);
    before = now;
  }
  return { perSecond: seconds.reduce((sum, ms) => sum + ms, 0) / seconds.length, busiest: Math.max(...seconds) };
}

export function idleNote(result, what) {
  return `${what}, nothing moving: CPU of its processes from ${IDLE_FROM_MS / 1000} to ${(IDLE_FROM_MS + IDLE_WINDOW_MS) / 1000} s after its start, the busiest second ${Math.round(result.busiest)} ms`;
}
