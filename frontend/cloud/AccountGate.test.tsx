import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, waitFor } from '@testing-library/react';

vi.mock('../config/build', async (original) => ({ ...(await original<typeof import('../config/build')>()), isCloudMode: true }));

const { AccountGate, EXPIRED_NOTICE, featuresOf } = await import('./AccountGate');
const { useDeskAccount } = await import('../deskContract/account');
const { FLUSH_SAVE_EVENT } = await import('../store/flushEvent');
const { page } = await import('./page');
const { stagePendingDraft, setPendingDraftUser } = await import('./pendingDrafts');
const { installCloudHost, removeCloudHost, servicePath } = await import('../testing/cloudHost');
const { render, byText, byName, click, typeInto } = await import('../testing/domTesting');
type CloudCall = import('../testing/cloudHost').CloudCall;

const writer = { id: 'u1', email: 'writer@example.cn', nickname: '青山' };

function Desk() {
  const account = useDeskAccount();
  return <p data-desk="">{`desk:${account.user?.id ?? 'none'}:${account.features.bookshelfV1}`}</p>;
}

let sessionAnswer: () => Promise<unknown> | unknown;
let host: ReturnType<typeof installCloudHost>;
let reloads = 0;
let flushes = 0;
const onFlush = () => (flushes += 1);

function start(hash = '') {
  window.history.replaceState(null, '', `/${hash}`);
  host = installCloudHost(async (call: CloudCall) => {
    const path = servicePath(call);
    if (path === '/auth/session') return { status: 200, body: await sessionAnswer() };
    if (path === '/auth/capabilities') return { status: 200, body: {} };
    if (path === '/auth/login') return { status: 200, body: { user: { ...writer, id: 'u2' }, features: {} } };
    return { status: 200, body: { ok: true } };
  });
  return render(
    <AccountGate>
      <Desk />
    </AccountGate>,
  );
}

const sessionGets = () => host.calls.filter((call) => servicePath(call) === '/auth/session').length;

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  reloads = 0;
  flushes = 0;
  vi.spyOn(page, 'reload').mockImplementation(() => {
    reloads += 1;
  });
  window.addEventListener(FLUSH_SAVE_EVENT, onFlush);
  sessionAnswer = () => ({ user: writer, features: { bookshelfV1: true } });
});
afterEach(() => {
  window.removeEventListener(FLUSH_SAVE_EVENT, onFlush);
  removeCloudHost();
  setPendingDraftUser(null);
  vi.restoreAllMocks();
});

describe('feature flags', () => {
  it('reads a flag as on only when the session says so', () => {
    expect(featuresOf({ features: { novelStructureV2: true, bookshelfV1: 0 } })).toMatchObject({ novelStructureV2: true, bookshelfV1: false, proofreadingV1: false });
    expect(Object.values(featuresOf({}))).toEqual(Array(10).fill(false));
  });
});

describe('AccountGate in cloud mode', () => {
  it('opens the desk for a signed-in writer with the session’s flags', async () => {
    const view = start();
    await waitFor(() => expect(view.container.textContent).toBe('desk:u1:true'));
    view.unmount();
  });

  it('without a session but with a draft on the device asks to sign in with the expiry notice, and the sign-in reloads', async () => {
    stagePendingDraft({ userId: 'someone', novelId: 'n', chapterId: 'c', content: 'x', baseUpdatedAt: '2026-01-01T00:00:00.000Z' });
    sessionAnswer = () => ({ user: null });
    const view = start();
    await waitFor(() => expect(byText(view.container, EXPIRED_NOTICE)).toBeDefined());
    typeInto(view.container.querySelector('input[type="email"]'), 'writer@example.cn');
    typeInto(view.container.querySelector('input[type="password"]'), 'quiet2026');
    click(byName(view.container, '登录塔姆塞'));
    await waitFor(() => expect(reloads).toBe(1));
    expect(view.container.querySelector('[data-desk]')).toBeNull();
    view.unmount();
  });

  it('five expiry events cause one flush and one switch to the sign-in screen', async () => {
    const view = start();
    await waitFor(() => expect(view.container.querySelector('[data-desk]')).not.toBeNull());
    act(() => {
      for (let count = 0; count < 5; count += 1) window.dispatchEvent(new Event('tamsel-auth-expired'));
    });
    await waitFor(() => expect(byText(view.container, EXPIRED_NOTICE)).toBeDefined());
    expect(flushes).toBe(1);
    expect(view.container.querySelector('[data-desk]')).toBeNull();
    expect(byText(view.container, EXPIRED_NOTICE)).toBeDefined();
    view.unmount();
  });

  it('focus and a visibility change during a re-check send one GET; another user reloads', async () => {
    const view = start();
    await waitFor(() => expect(view.container.querySelector('[data-desk]')).not.toBeNull());
    let answer: (value: unknown) => void = () => undefined;
    sessionAnswer = () => new Promise((resolve) => (answer = resolve));
    const before = sessionGets();
    act(() => {
      window.dispatchEvent(new Event('focus'));
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor(() => expect(sessionGets()).toBe(before + 1));
    answer({ user: { ...writer, id: 'u9' } });
    await waitFor(() => expect(reloads).toBe(1));
    view.unmount();
  });

  it('a re-check for the same writer changes nothing; one without a user expires the session', async () => {
    const view = start();
    await waitFor(() => expect(view.container.querySelector('[data-desk]')).not.toBeNull());
    sessionAnswer = () => ({ user: { ...writer, nickname: '新名' }, features: {} });
    act(() => void window.dispatchEvent(new Event('focus')));
    await waitFor(() => expect(sessionGets()).toBe(2));
    expect(view.container.textContent).toBe('desk:u1:true');
    sessionAnswer = () => ({ user: null });
    act(() => void window.dispatchEvent(new Event('focus')));
    await waitFor(() => expect(byText(view.container, EXPIRED_NOTICE)).toBeDefined());
    expect(flushes).toBe(0);
    expect(byText(view.container, EXPIRED_NOTICE)).toBeDefined();
    view.unmount();
  });

  it('a verification link in the fragment is handled before any session request', async () => {
    const view = start('#verify_email=key.id.token');
    await waitFor(() => expect(host.calls.map(servicePath)).toContain('/auth/verify-email'));
    expect(sessionGets()).toBe(0);
    expect(host.calls.map(servicePath)).toContain('/auth/verify-email');
    await waitFor(() => expect(window.location.hash).toBe(''));
    // The verification answered with a session (the stand-in answers { ok: true }: no user), so the gate asks again only after a sign-in.
    view.unmount();
  });

  it('sign-out flushes, posts the logout and reloads', async () => {
    let logout: () => Promise<void> = async () => undefined;
    function Grab() {
      logout = useDeskAccount().logout;
      return null;
    }
    window.history.replaceState(null, '', '/');
    host = installCloudHost(async () => ({ status: 200, body: { user: writer } }));
    const beforeDesk = logout;
    const view = render(
      <AccountGate>
        <Grab />
      </AccountGate>,
    );
    await waitFor(() => expect(logout).not.toBe(beforeDesk));
    await act(() => logout());
    expect(flushes).toBe(1);
    expect(host.calls.map(servicePath).filter((path) => path.startsWith('/auth/') && path !== '/auth/capabilities')).toEqual(['/auth/session', '/auth/logout']);
    expect(reloads).toBe(1);
    view.unmount();
  });
});
