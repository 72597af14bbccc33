import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installCloudHost, removeCloudHost, servicePath, type CloudCall } from '../testing/cloudHost';
import { acquisitionFromAddress, loadAcquisition, ACQUISITION_KEY } from './acquisition';
import {
  PRODUCT_EVENTS_KEY,
  PRODUCT_SESSION_KEY,
  forgetProductEvents,
  makeEventId,
  productEventSettings,
  referrerType,
  setProductEventUser,
  trackProductEvent,
} from './productEvents';

const queue = () => JSON.parse(localStorage.getItem(PRODUCT_EVENTS_KEY) ?? '[]') as { ownerUserId: string; eventId: string }[];

describe('product events', () => {
  let batches: number[];
  let answer: (call: CloudCall) => Promise<{ status: number; body: unknown }>;

  beforeEach(() => {
    vi.useFakeTimers();
    localStorage.clear();
    sessionStorage.clear();
    productEventSettings.enabled = true;
    batches = [];
    answer = async (call) => {
      batches.push((call.body as { events: unknown[] }).events.length);
      return { status: 200, body: { accepted: 1 } };
    };
    installCloudHost((call) => (servicePath(call) === '/events/batch' ? answer(call) : { status: 200, body: null }));
  });
  afterEach(() => {
    setProductEventUser(null);
    removeCloudHost();
    vi.useRealTimers();
  });

  async function settleBatches() {
    for (let round = 0; round < 20; round += 1) await vi.advanceTimersByTimeAsync(250);
  }

  it('45 queued events of the writer go out as 20, 20 and 5, without the owner, one batch at a time', async () => {
    setProductEventUser(null);
    const events = Array.from({ length: 45 }, (_, index) => ({ ownerUserId: 'u1', eventId: `e${index}`, eventName: 'session_started' }));
    localStorage.setItem(PRODUCT_EVENTS_KEY, JSON.stringify([{ ownerUserId: 'u2', eventId: 'other', eventName: 'x' }, ...events]));
    let sent: CloudCall | null = null;
    const plain = answer;
    answer = async (call) => {
      sent ??= call;
      return plain(call);
    };
    setProductEventUser('u1');
    await settleBatches();
    expect(batches).toEqual([20, 20, 5]);
    expect(JSON.stringify(sent)).not.toContain('ownerUserId');
    expect(queue().map((event) => event.eventId)).toEqual(['other']);
  });

  it('a failed batch keeps its events; events queued meanwhile are kept by the removal', async () => {
    setProductEventUser('u1');
    answer = async () => ({ status: 500, body: {} });
    trackProductEvent('session_started', { referrerType: 'direct' });
    await settleBatches();
    expect(queue()).toHaveLength(1);
    let release: () => void = () => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    answer = async (call) => {
      await held;
      batches.push((call.body as { events: unknown[] }).events.length);
      return { status: 200, body: {} };
    };
    trackProductEvent('second');
    await vi.advanceTimersByTimeAsync(0);
    trackProductEvent('queued meanwhile');
    release();
    await settleBatches();
    expect(batches).toEqual([2, 1]);
    expect(queue()).toEqual([]);
  });

  it('keeps the last 100, records nothing without an owner, and forgets a deleted account', async () => {
    answer = async () => ({ status: 500, body: {} });
    trackProductEvent('no owner');
    expect(queue()).toEqual([]);
    setProductEventUser('u1');
    for (let count = 0; count < 101; count += 1) trackProductEvent(`event-${count}`);
    await settleBatches();
    expect(queue()).toHaveLength(100);
    expect(queue()[0]).toMatchObject({ eventName: 'event-1' });
    sessionStorage.setItem(PRODUCT_SESSION_KEY, 'session_x');
    forgetProductEvents('u1');
    expect(queue()).toEqual([]);
    expect(sessionStorage.getItem(PRODUCT_SESSION_KEY)).toBeNull();
    trackProductEvent('after forgetting');
    expect(queue()).toEqual([]);
  });

  it('event ids keep safe characters and 80 at most; referrers are direct, internal or external', () => {
    expect(makeEventId('event')).toMatch(/^event_[A-Za-z0-9._-]{1,74}$/);
    expect(makeEventId('a b/'.repeat(30))).toHaveLength(80);
    expect(makeEventId('a b/')).toMatch(/^a_b__/);
    expect(referrerType('', 'tamsel://app')).toBe('direct');
    expect(referrerType('https://a.cn/x', 'https://a.cn')).toBe('internal');
    expect(referrerType('https://b.cn/', 'https://a.cn')).toBe('external');
    expect(referrerType('not a url', 'https://a.cn')).toBe('external');
  });
});

describe('the first-touch record', () => {
  const now = new Date('2026-03-01T00:00:00.000Z');
  beforeEach(() => localStorage.clear());

  it.each([
    ['?utm_source=RedNote&utm_campaign=spring_2026', '/welcome/a-b', { source: 'rednote', campaign: 'spring_2026', landingPath: '/welcome/a-b' }],
    ['?utm_source=weibo', '/', { source: 'other', campaign: '', landingPath: '/' }],
    ['?utm_source=red!note', '/index.html', { source: 'direct', campaign: '', landingPath: '/' }],
    ['', '', { source: 'direct', campaign: '', landingPath: '/' }],
  ])('%s on %s', (search, pathname, expected) => {
    expect(acquisitionFromAddress({ search, pathname }, now)).toEqual({ ...expected, firstTouchAt: now.toISOString() });
  });

  it('a stored record is kept for 7 days and up to 5 minutes in the future, and replaced otherwise', () => {
    const stored = (firstTouchAt: string) =>
      localStorage.setItem(ACQUISITION_KEY, JSON.stringify({ source: 'other', campaign: 'c', landingPath: '/', firstTouchAt }));
    stored('2026-02-25T00:00:00.000Z');
    expect(loadAcquisition(now).campaign).toBe('c');
    stored('2026-02-21T00:00:00.000Z');
    expect(loadAcquisition(now).campaign).toBe('');
    stored('2026-03-01T00:10:00.000Z');
    expect(loadAcquisition(now).firstTouchAt).toBe(now.toISOString());
    expect(JSON.parse(localStorage.getItem(ACQUISITION_KEY) ?? '{}').firstTouchAt).toBe(now.toISOString());
  });
});
