// Product events, queued per account in local storage (the last 100) and sent in batches of at most 20
// to POST /events/batch, one batch at a time. Only in cloud mode; the one event recorded is session_started.
import { isCloudMode } from '../config/build';
import { getInterfaceLanguage } from '../i18n/language';
import { deviceStorage } from '../storage/deviceStorage';
import { callCloudApi } from './cloudApi';

export const PRODUCT_EVENTS_KEY = 'tamsel-product-events-v1';
export const PRODUCT_SESSION_KEY = 'tamsel-product-session-v1';
const APP_VERSION = '1.0.5-windows-direct';
const PLATFORM = 'desktop-webview';
const QUEUE_LIMIT = 100;
const BATCH_SIZE = 20;
const NEXT_BATCH_DELAY_MS = 250;

interface ProductEvent {
  ownerUserId: string;
  eventId: string;
  eventName: string;
  clientOccurredAt: string;
  sessionId: string;
  appVersion: string;
  platform: string;
  language: 'zh' | 'en';
  properties: Record<string, unknown>;
}

let owner: string | null = null;
let sending = false;
/** Switched off by tests of local mode. */
export const productEventSettings = { enabled: isCloudMode };

export function makeEventId(prefix: string): string {
  const random =
    typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function'
      ? crypto.randomUUID()
      : `${Date.now()}-${Math.random().toString(36).slice(2)}`;
  return `${prefix}_${random}`.replace(/[^A-Za-z0-9._-]/g, '_').slice(0, 80);
}

function sessionStore(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.sessionStorage;
  } catch {
    return null;
  }
}

function productSessionId(): string {
  const storage = sessionStore();
  try {
    const stored = storage?.getItem(PRODUCT_SESSION_KEY);
    if (stored) return stored;
  } catch {
    // a fresh id below
  }
  const id = makeEventId('session');
  try {
    storage?.setItem(PRODUCT_SESSION_KEY, id);
  } catch {
    // without session storage each event gets a fresh id
  }
  return id;
}

function readQueue(): ProductEvent[] {
  try {
    const parsed: unknown = JSON.parse(deviceStorage()?.getItem(PRODUCT_EVENTS_KEY) ?? '[]');
    if (!Array.isArray(parsed)) return [];
    return parsed
      .filter(
        (entry): entry is ProductEvent =>
          typeof entry === 'object' &&
          entry !== null &&
          typeof entry.ownerUserId === 'string' &&
          typeof entry.eventId === 'string' &&
          typeof entry.eventName === 'string',
      )
      .slice(-QUEUE_LIMIT);
  } catch {
    return [];
  }
}

function writeQueue(queue: readonly ProductEvent[]): void {
  try {
    deviceStorage()?.setItem(PRODUCT_EVENTS_KEY, JSON.stringify(queue.slice(-QUEUE_LIMIT)));
  } catch {
    // storage failures are ignored: events are not worth a writer's notice
  }
}

async function flushProductEvents(): Promise<void> {
  if (sending || owner === null || !productEventSettings.enabled) return;
  const batchOwner = owner;
  const batch = readQueue()
    .filter((event) => event.ownerUserId === batchOwner)
    .slice(0, BATCH_SIZE);
  if (batch.length === 0) return;
  sending = true;
  let sent = false;
  try {
    const events = batch.map(({ ownerUserId: _owner, ...event }) => event);
    await callCloudApi('/events/batch', { method: 'POST', body: JSON.stringify({ events }) });
    const ids = new Set(batch.map((event) => event.eventId));
    // Read again: events queued while the batch was out stay.
    writeQueue(readQueue().filter((event) => !(event.ownerUserId === batchOwner && ids.has(event.eventId))));
    sent = true;
  } catch {
    // kept for the next flush
  } finally {
    sending = false;
  }
  if (sent && owner === batchOwner && readQueue().some((event) => event.ownerUserId === batchOwner)) {
    setTimeout(() => void flushProductEvents(), NEXT_BATCH_DELAY_MS);
  }
}

export function setProductEventUser(userId: string | null | undefined): void {
  owner = userId ? userId : null;
  if (owner !== null) void flushProductEvents();
}

export function trackProductEvent(eventName: string, properties: Record<string, unknown> = {}): void {
  if (owner === null || !productEventSettings.enabled) return;
  const event: ProductEvent = {
    ownerUserId: owner,
    eventId: makeEventId('event'),
    eventName,
    clientOccurredAt: new Date().toISOString(),
    sessionId: productSessionId(),
    appVersion: APP_VERSION,
    platform: PLATFORM,
    language: getInterfaceLanguage() === 'en' ? 'en' : 'zh',
    properties,
  };
  writeQueue([...readQueue(), event]);
  void flushProductEvents();
}

/** After an account deletion: its queued events and the product session id go. */
export function forgetProductEvents(userId: string): void {
  writeQueue(readQueue().filter((event) => event.ownerUserId !== userId));
  if (owner === userId) owner = null;
  try {
    sessionStore()?.removeItem(PRODUCT_SESSION_KEY);
  } catch {
    // nothing kept
  }
}

/** How the document was reached, for session_started. */
export function referrerType(referrer: string, pageOrigin: string): 'direct' | 'internal' | 'external' {
  if (referrer === '') return 'direct';
  try {
    return new URL(referrer).origin === pageOrigin ? 'internal' : 'external';
  } catch {
    return 'external';
  }
}
