// The first-touch record: how the writer arrived (utm_source, utm_campaign, the landing path), made from
// the opening address whenever the device holds no valid one, valid for 7 days, sent with a registration.
import type { AcquisitionRecord } from '../deskContract';
import { deviceStorage } from '../storage/deviceStorage';

export const ACQUISITION_KEY = 'tamsel-acquisition-v1';
const VALID_FOR_MS = 604_800_000;
const FUTURE_SLACK_MS = 300_000;

export type { AcquisitionRecord };

const SOURCES: readonly string[] = ['rednote', 'other', 'direct'];

function isValidRecord(value: unknown, nowMs: number): value is AcquisitionRecord {
  if (typeof value !== 'object' || value === null) return false;
  const record = value as Record<string, unknown>;
  if (!SOURCES.includes(record.source as string)) return false;
  if (typeof record.campaign !== 'string' || typeof record.landingPath !== 'string') return false;
  const madeAt = typeof record.firstTouchAt === 'string' ? Date.parse(record.firstTouchAt) : Number.NaN;
  return madeAt <= nowMs + FUTURE_SLACK_MS && madeAt >= nowMs - VALID_FOR_MS;
}

/** A query value trimmed and cut, accepted only when made of letters, digits, ".", "_" and "-". */
function cleanParameter(value: string | null, limit: number): string {
  const text = (value ?? '').trim().slice(0, limit);
  return /^[A-Za-z0-9._-]*$/.test(text) ? text : '';
}

export function acquisitionFromAddress(address: { search: string; pathname: string }, now: Date = new Date()): AcquisitionRecord {
  const query = new URLSearchParams(address.search);
  const source = cleanParameter(query.get('utm_source'), 24).toLowerCase();
  const path = address.pathname.trim().slice(0, 160);
  return {
    source: source === '' ? 'direct' : source === 'rednote' ? 'rednote' : 'other',
    campaign: cleanParameter(query.get('utm_campaign'), 64),
    landingPath: /^\/[A-Za-z0-9/_-]*$/.test(path) ? path : '/',
    firstTouchAt: now.toISOString(),
  };
}

/** The valid stored record, else a new one made from the current address and stored. */
export function loadAcquisition(now: Date = new Date()): AcquisitionRecord {
  const storage = deviceStorage();
  try {
    const stored: unknown = JSON.parse(storage?.getItem(ACQUISITION_KEY) ?? 'null');
    if (isValidRecord(stored, now.getTime())) return stored;
  } catch {
    // unreadable: made again below
  }
  const record = acquisitionFromAddress(typeof window === 'undefined' ? { search: '', pathname: '/' } : window.location, now);
  try {
    storage?.setItem(ACQUISITION_KEY, JSON.stringify(record));
  } catch {
    // kept in memory only
  }
  return record;
}
