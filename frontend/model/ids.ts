// Record ids, times and the local date key.

/** prefix-<ms since epoch>-<up to six base-36 characters>, e.g. chapter-1718000000000-k3j9xq. */
export function makeRecordId(prefix: string): string {
  return `${prefix}-${Date.now()}-${Math.random().toString(36).slice(2, 8)}`;
}

export function nowIso(): string {
  return new Date().toISOString();
}

/** The writer's local calendar date as YYYY-MM-DD. */
export function localDateKey(date: Date = new Date()): string {
  const month = String(date.getMonth() + 1).padStart(2, '0');
  const day = String(date.getDate()).padStart(2, '0');
  return `${date.getFullYear()}-${month}-${day}`;
}

/** A text that parses as a date and time, rewritten as an ISO time; anything else gives the fallback. */
export function normalizeIsoTime(value: unknown, fallback: string): string {
  if (typeof value !== 'string') return fallback;
  const time = Date.parse(value);
  return Number.isNaN(time) ? fallback : new Date(time).toISOString();
}

/** Milliseconds of a stored time, or NaN when it does not parse. */
export function timeValue(value: unknown): number {
  return typeof value === 'string' ? Date.parse(value) : Number.NaN;
}
