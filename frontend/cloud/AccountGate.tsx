// Between the root and the writing desk: in cloud mode it asks who is signed in before anything of the
// library loads, shows the sign-in screen to a writer who is not, and publishes the account to the desk.
// While a writer works it re-checks the session (focus, visibility, every 30 minutes) and answers an
// expired session by flushing pending saves and asking for a new sign-in. Local mode asks nothing.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { isCloudMode } from '../config/build';
import { flushEditorSave } from '../store';
import { DeskAccountContext, localAccount, localFeatures, type DeskAccount, type DeskFeatures, type DeskUser } from '../deskContract';
import { LoadingScreen } from '../ui/LoadingScreen';
import { setRepositoryUser } from '../storage/selectRepository';
import { loadAcquisition, type AcquisitionRecord } from './acquisition';
import { detectAuthLink } from './authLinks';
import { AUTH_EXPIRED_EVENT, callCloudApi } from './cloudApi';
import { hasPendingDrafts, setPendingDraftUser } from './pendingDrafts';
import { page } from './page';
import { referrerType, setProductEventUser, trackProductEvent } from './productEvents';
import { SignInScreen } from './SignInScreen';
import type { CloudSession } from './cloudSession';

export const EXPIRED_NOTICE = '登录已过期，本机未同步草稿已保留。请重新登录，系统会自动恢复并续传。';
const RECHECK_INTERVAL_MS = 1_800_000;

type GateState = 'checking' | 'linkPending' | 'signedOut' | 'expired' | 'signedIn';

const FLAG_NAMES = Object.keys(localFeatures) as (keyof DeskFeatures)[];

/** A flag is on only when the session says so: a missing flag, or missing features, read as off. */
export function featuresOf(session: CloudSession | null | undefined): DeskFeatures {
  const flags = {} as DeskFeatures;
  for (const name of FLAG_NAMES) flags[name] = Boolean(session?.features?.[name]);
  return flags;
}

function sessionUser(answer: unknown): DeskUser | null {
  const user = (answer as CloudSession | null)?.user;
  return user && typeof user === 'object' && typeof user.id === 'string' && user.id !== '' ? user : null;
}

async function readSession(): Promise<CloudSession | null> {
  return (await callCloudApi('/auth/session')) as CloudSession | null;
}

async function flushQuietly(): Promise<void> {
  try {
    await flushEditorSave();
  } catch {
    // the drafts keep what the save could not send
  }
}

export function AccountGate({ children }: { children: ReactNode }) {
  if (!isCloudMode) return <DeskAccountContext.Provider value={localAccount}>{children}</DeskAccountContext.Provider>;
  return <CloudAccountGate>{children}</CloudAccountGate>;
}

function CloudAccountGate({ children }: { children: ReactNode }) {
  const [acquisition, setAcquisition] = useState<AcquisitionRecord>(loadAcquisition);
  const [state, setState] = useState<GateState>(() => (detectAuthLink(window.location.hash) ? 'linkPending' : 'checking'));
  const [user, setUser] = useState<DeskUser | null>(null);
  const [features, setFeatures] = useState<DeskFeatures>(() => featuresOf(null));

  // A signed-in period: answers that arrive after it ended are dropped.
  const period = useRef(0);
  const stateRef = useRef(state);
  stateRef.current = state;
  const userRef = useRef(user);
  userRef.current = user;
  // The writer this page was opened for: another one means the page starts again.
  const pageUser = useRef<string | null>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const signIn = useCallback((next: DeskUser) => {
    if (pageUser.current !== null && pageUser.current !== next.id) {
      page.reload();
      return;
    }
    pageUser.current = next.id;
    period.current += 1;
    setUser(next);
    setState('signedIn');
  }, []);

  const takeSession = useCallback((answer: CloudSession | null) => {
    const next = sessionUser(answer);
    setRepositoryUser(next?.id ?? null);
    setPendingDraftUser(next?.id ?? null);
    setFeatures(featuresOf(answer));
    setAcquisition(answer?.acquisition ?? loadAcquisition());
    if (next) signIn(next);
    else {
      setUser(null);
      // Drafts on the device mean someone's session ended with text not yet in the cloud.
      setState(hasPendingDrafts() ? 'expired' : 'signedOut');
    }
  }, [signIn]);

  const checkSession = useCallback(() => {
    setState('checking');
    readSession().then(
      (answer) => {
        if (mounted.current && stateRef.current === 'checking') takeSession(answer);
      },
      () => {
        if (!mounted.current || stateRef.current !== 'checking') return;
        setRepositoryUser(null);
        setUser(null);
        setState('signedOut');
      },
    );
  }, [takeSession]);

  // Start, and links that arrive later (a link found switches to the sign-in screen, even over a writer).
  useEffect(() => {
    if (stateRef.current === 'checking') checkSession();
    const onHashChange = () => {
      if (!detectAuthLink(window.location.hash)) return;
      period.current += 1;
      setState('linkPending');
    };
    window.addEventListener('hashchange', onHashChange);
    return () => window.removeEventListener('hashchange', onHashChange);
  }, [checkSession]);

  const expire = useCallback(() => {
    period.current += 1;
    setState('expired');
    setUser(null);
    setRepositoryUser(null);
    setProductEventUser(null);
  }, []);

  // Every change of the signed-in user reaches the product events.
  const userId = user?.id ?? null;
  useEffect(() => {
    setProductEventUser(userId);
    if (userId !== null) {
      trackProductEvent('session_started', { referrerType: referrerType(document.referrer, window.location.origin) });
    }
  }, [userId]);

  // While signed in: the re-checks and the first expiry of the period.
  useEffect(() => {
    if (state !== 'signedIn') return undefined;
    const signedInPeriod = period.current;
    const current = () => mounted.current && period.current === signedInPeriod;
    let checking = false;
    let expiryHandled = false;

    const recheck = () => {
      if (checking) return;
      checking = true;
      readSession()
        .then((answer) => {
          if (!current()) return;
          const found = sessionUser(answer);
          if (!found) expire();
          else if (found.id !== userRef.current?.id) page.reload();
        })
        .catch(() => undefined)
        .finally(() => {
          checking = false;
        });
    };
    const onVisibility = () => {
      if (document.visibilityState === 'visible') recheck();
    };
    const onExpired = () => {
      if (expiryHandled) return;
      expiryHandled = true;
      void flushQuietly().then(() => {
        if (current()) expire();
      });
    };
    const timer = setInterval(recheck, RECHECK_INTERVAL_MS);
    window.addEventListener('focus', recheck);
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener(AUTH_EXPIRED_EVENT, onExpired);
    return () => {
      clearInterval(timer);
      window.removeEventListener('focus', recheck);
      document.removeEventListener('visibilitychange', onVisibility);
      window.removeEventListener(AUTH_EXPIRED_EVENT, onExpired);
    };
  }, [state, expire]);

  const onAuthenticated = useCallback(
    (session: CloudSession) => {
      const next = sessionUser(session);
      if (!next) return;
      setRepositoryUser(next.id);
      setPendingDraftUser(next.id);
      // After an expiry the page starts again, so that every store restores and resends for this user.
      if (stateRef.current === 'expired') {
        page.reload();
        return;
      }
      const linkWasPending = stateRef.current === 'linkPending';
      setFeatures(featuresOf(session));
      setAcquisition((held) => session.acquisition ?? held ?? loadAcquisition());
      if (linkWasPending) {
        checkSession();
        return;
      }
      signIn(next);
    },
    [checkSession, signIn],
  );

  const logout = useCallback(async () => {
    await flushQuietly();
    try {
      await callCloudApi('/auth/logout', { method: 'POST' });
    } catch {
      // the page reloads either way; the service ends an unused session itself
    }
    period.current += 1;
    setUser(null);
    setRepositoryUser(null);
    setPendingDraftUser(null);
    setProductEventUser(null);
    page.reload();
  }, []);

  const updateNickname = useCallback(async (nickname: string) => {
    const answer = (await callCloudApi('/auth/profile', { method: 'PATCH', body: JSON.stringify({ nickname }) })) as { user?: DeskUser };
    const updated = sessionUser(answer);
    if (!updated) throw new Error('Sign in to update your pen name.');
    setUser(updated);
    return updated;
  }, []);

  const account = useMemo<DeskAccount>(
    () => ({ authProvider: 'cloudbase', cloudBeta: true, user, features, acquisition, updateNickname, logout }),
    [user, features, acquisition, updateNickname, logout],
  );

  if (state === 'checking') return <LoadingScreen />;
  if (state !== 'signedIn' || !user) {
    return (
      <SignInScreen
        provider="cloudbase"
        acquisition={acquisition}
        notice={state === 'expired' ? EXPIRED_NOTICE : undefined}
        onAuthenticated={onAuthenticated}
      />
    );
  }
  return <DeskAccountContext.Provider value={account}>{children}</DeskAccountContext.Provider>;
}
