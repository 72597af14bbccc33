// Process-side measurements: when a process started (to the microsecond), how
// much memory and CPU time a process and the web view helpers it started hold.
import { chmodSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const START_FILE = '.bench-process-start';

/**
 * A stand-in for build/tamsel that notes its start time in $HOME and then
 * becomes the app. It keeps the name tamsel and passes itself as argv[0], so the
 * app's program name and the harness's process lookup stay as they are.
 */
export function writeLauncher(folder, realBinary) {
  mkdirSync(folder, { recursive: true });
  const launcher = path.join(folder, 'tamsel');
  writeFileSync(launcher, [
    '#!/bin/bash',
    `printf '%s\\n' "$EPOCHREALTIME" > "$HOME/${START_FILE}"`,
    `exec -a "$0" ${JSON.stringify(realBinary)} "$@"`,
    '',
  ].join('\n'));
  chmodSync(launcher, 0o755);
  return launcher;
}

/** Wall-clock milliseconds at which the launcher started in this HOME. */
export function launchTime(home) {
  return Number(readFileSync(path.join(home, START_FILE), 'utf8').trim()) * 1000;
}

/** Wall-clock milliseconds now, with sub-millisecond precision. */
export function wallClock() {
  return performance.timeOrigin + performance.now();
}

function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return -1;
  }
}

/** `pid` and every process below it (the web content, network and GPU helpers). */
export function processTree(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const parent = parentOf(entry);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  const tree = [];
  const queue = [pid];
  while (queue.length) {
    const next = queue.shift();
    tree.push(next);
    queue.push(...(children.get(next) ?? []));
  }
  return tree;
}

function kibField(text, field) {
  const match = text.match(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm'));
  return match ? Number(match[1]) : 0;
}

/**
 * Memory of a process tree in MiB: `rss` adds up each process's resident set
 * (shared libraries counted once per process), `pss` shares them out.
 */
export function treeMemory(pid) {
  let rss = 0;
  let pss = 0;
  const names = [];
  for (const member of processTree(pid)) {
    try {
      rss += kibField(readFileSync(`/proc/${member}/status`, 'utf8'), 'VmRSS');
      const own = kibField(readFileSync(`/proc/${member}/smaps_rollup`, 'utf8'), 'Pss');
      pss += own;
      names.push(`${readFileSync(`/proc/${member}/comm`, 'utf8').trim()} ${(own / 1024).toFixed(0)} MiB`);
    } catch { /* ended meanwhile */ }
  }
  return { rss: rss / 1024, pss: pss / 1024, processes: names };
}

const CLOCK_TICK_MS = 10; // /proc reports CPU time in clock ticks of 1/100 s

/** CPU time, user and system, that `pid` and every process below it have used so far, in ms. */
export function treeCpuMs(pid) {
  let ticks = 0;
  for (const member of processTree(pid)) {
    try {
      const stat = readFileSync(`/proc/${member}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch { /* ended meanwhile */ }
  }
  return ticks * CLOCK_TICK_MS;
}
