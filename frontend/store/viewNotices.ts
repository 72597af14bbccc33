// When the views hear of a change of the store. Normally at once; a step that must hand its work
// to the host before the views redraw holds them back until the microtasks already queued have
// run: the state itself changes at once (every action reads it), and each view is told once, of
// the whole change, a moment later, before anything is drawn.
// The whole save path: docs/save-path.md.
import type { StoreApi } from 'zustand';

type Listener<T> = (state: T, previous: T) => void;

interface Subscription<T> {
  listener: Listener<T>;
  active: boolean;
}

export interface ViewNotices {
  /** Until the microtasks queued before this call have run, views are told nothing. */
  holdUntilNextStep(): void;
}

/** Call in the store's creator, before any view subscribes. */
export function holdableViewNotices<T>(api: StoreApi<T>): ViewNotices {
  let holding = false;
  // The subscriptions held back, each with the state it last heard of, in subscription order.
  const held = new Map<Subscription<T>, T>();
  const subscribe = api.subscribe;

  api.subscribe = (listener) => {
    const subscription: Subscription<T> = { listener, active: true };
    const unsubscribe = subscribe((state, previous) => {
      if (!holding) listener(state, previous);
      else if (!held.has(subscription)) held.set(subscription, previous);
    });
    return () => {
      subscription.active = false;
      held.delete(subscription);
      unsubscribe();
    };
  };

  const release = () => {
    holding = false;
    const state = api.getState();
    const waiting = [...held];
    held.clear();
    for (const [subscription, previous] of waiting) if (subscription.active) subscription.listener(state, previous);
  };

  return {
    holdUntilNextStep() {
      if (holding) return;
      holding = true;
      queueMicrotask(release);
    },
  };
}
