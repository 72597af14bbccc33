import { describe, expect, it } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { holdableViewNotices } from './viewNotices';

interface Counter {
  count: number;
  label: string;
}

function counterStore() {
  let views!: ReturnType<typeof holdableViewNotices<Counter>>;
  const store = createStore<Counter>()((_set, _get, api) => {
    views = holdableViewNotices(api);
    return { count: 0, label: 'a' };
  });
  return { store, views };
}

const microtasks = () => new Promise<void>((resolve) => queueMicrotask(resolve));

describe('view notices', () => {
  it('tell every view at once, unless held', () => {
    const { store } = counterStore();
    const heard: number[] = [];
    store.subscribe((state) => heard.push(state.count));
    store.setState({ count: 1 });
    store.setState({ count: 2 });
    expect(heard).toEqual([1, 2]);
  });

  it('held, the state changes at once and each view hears once, of the whole change, after the queued microtasks', async () => {
    const { store, views } = counterStore();
    const heard: Array<[Counter, Counter]> = [];
    const order: string[] = [];
    store.subscribe((state, previous) => {
      heard.push([state, previous]);
      order.push('view');
    });
    queueMicrotask(() => order.push('queued before'));
    views.holdUntilNextStep();
    store.setState({ count: 1 });
    store.setState({ label: 'b' });
    expect(store.getState()).toEqual({ count: 1, label: 'b' });
    expect(heard).toEqual([]);
    await microtasks();
    expect(order).toEqual(['queued before', 'view']);
    expect(heard).toEqual([[{ count: 1, label: 'b' }, { count: 0, label: 'a' }]]);
    // Released, views hear at once again.
    store.setState({ count: 2 });
    expect(heard).toHaveLength(2);
  });

  it('a view that leaves while held is not told; one that comes meanwhile hears only what follows', async () => {
    const { store, views } = counterStore();
    const leaving: number[] = [];
    const staying: number[] = [];
    const unsubscribe = store.subscribe((state) => leaving.push(state.count));
    store.subscribe((state) => staying.push(state.count));
    views.holdUntilNextStep();
    store.setState({ count: 1 });
    unsubscribe();
    const late: number[] = [];
    store.subscribe((state) => late.push(state.count));
    await microtasks();
    expect(leaving).toEqual([]);
    expect(staying).toEqual([1]);
    expect(late).toEqual([]);
  });
});
