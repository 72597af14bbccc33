// Collects the figures of a run and prints them one per line as
// "name: value unit", a figure's reference on the line right after it. A run
// that lost what the app saved has no figure there but a FAILED line, and fails.

export function median(values) {
  const sorted = values.filter(Number.isFinite).sort((a, b) => a - b);
  if (sorted.length === 0) return Number.NaN;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function formatValue(value, unit) {
  if (!Number.isFinite(value)) return 'n/a';
  const digits = Math.abs(value) < 1 ? 2 : unit === 'MiB' || Math.abs(value) < 10 ? 1 : 0;
  return `${value.toFixed(digits)} ${unit}`;
}

export class Figures {
  constructor() {
    this.lines = [];
    this.failures = [];
  }

  /** A figure from several runs: the median, with the number of runs. */
  runs(name, values, unit, note = '') {
    const kept = values.filter(Number.isFinite);
    const suffix = [kept.length ? `median of ${kept.length}` : 'no run finished', note].filter(Boolean).join('; ');
    this.lines.push(`${name}: ${formatValue(median(kept), unit)}${suffix ? ` (${suffix})` : ''}`);
  }

  /** A figure measured once. */
  one(name, value, unit, note = '') {
    this.lines.push(`${name}: ${formatValue(value, unit)}${note ? ` (${note})` : ''}`);
  }

  /** A figure from many samples: the median, with the least and the most. */
  spread(name, values, unit, note = '') {
    const kept = values.filter(Number.isFinite);
    if (!kept.length) {
      this.missing(name, ['no sample', note].filter(Boolean).join('; '));
      return;
    }
    const range = `min ${formatValue(Math.min(...kept), unit)}, max ${formatValue(Math.max(...kept), unit)}, ${kept.length} samples`;
    this.lines.push(`${name}: ${formatValue(median(kept), unit)} (median; ${[range, note].filter(Boolean).join('; ')})`);
  }

  /** A figure that cannot be measured in this build, with the reason. */
  missing(name, reason) {
    this.lines.push(`${name}: n/a (${reason})`);
  }

  /** Something the app must never do happened (a save lost): no figure, and the run fails. */
  failed(name, reason) {
    this.lines.push(`${name}: FAILED (${reason})`);
    this.failures.push(name);
  }

  has(name) {
    return this.lines.some((line) => line.startsWith(`${name}:`));
  }

  note(name, text) {
    this.lines.push(`${name}: ${text}`);
  }

  /** Prints the lines in `order` of their names (each reference right after its figure), others last. */
  print(order = []) {
    const rank = (line) => {
      const index = order.indexOf(line.slice(0, line.indexOf(':')));
      return index < 0 ? order.length : index;
    };
    const sorted = this.lines.map((line, index) => ({ line, index }))
      .sort((a, b) => rank(a.line) - rank(b.line) || a.index - b.index);
    console.log(sorted.map(({ line }) => line).join('\n'));
  }
}

// One short line: the driver's wrapping ("WebDriverError: … when running …") is dropped.
export function errorText(error) {
  return String(error?.message ?? error).split('\n')[0]
    .replaceAll('WebDriverError: ', '')
    .replace(/ when running "[^"]*" with method "\w+"/g, '')
    .slice(0, 160);
}
