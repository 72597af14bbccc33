import { afterEach, describe, expect, it, vi } from 'vitest';
import { followRowHeight, ROW_HEIGHT_ATTRIBUTE, ROW_HEIGHT_PROPERTY } from './gridRowHeight';

// The observer the page would have, driven by hand: `resize` tells every observer a new height.
class FakeResizeObserver {
  static all: FakeResizeObserver[] = [];
  observed: Element[] = [];
  constructor(private readonly callback: ResizeObserverCallback) {
    FakeResizeObserver.all.push(this);
  }
  observe(element: Element) {
    this.observed.push(element);
  }
  disconnect() {
    this.observed = [];
  }
  static resize(blockSize: number) {
    for (const observer of FakeResizeObserver.all) {
      for (const target of observer.observed) {
        const entry = { target, contentBoxSize: [{ blockSize, inlineSize: 0 }], contentRect: { height: blockSize } };
        observer.callback([entry as unknown as ResizeObserverEntry], observer as unknown as ResizeObserver);
      }
    }
  }
}

describe('the desk grid row height', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    FakeResizeObserver.all = [];
  });

  it('follows the grid as a length of its own, and leaves the grid as it was once stopped', () => {
    vi.stubGlobal('ResizeObserver', FakeResizeObserver);
    const grid = document.createElement('div');
    const stop = followRowHeight(grid);
    expect(grid.hasAttribute(ROW_HEIGHT_ATTRIBUTE)).toBe(false); // stretched until measured
    FakeResizeObserver.resize(712);
    expect(grid.style.getPropertyValue(ROW_HEIGHT_PROPERTY)).toBe('712px');
    expect(grid.hasAttribute(ROW_HEIGHT_ATTRIBUTE)).toBe(true);
    FakeResizeObserver.resize(500.5);
    expect(grid.style.getPropertyValue(ROW_HEIGHT_PROPERTY)).toBe('500.5px');
    stop();
    FakeResizeObserver.resize(300);
    expect(grid.style.getPropertyValue(ROW_HEIGHT_PROPERTY)).toBe('');
    expect(grid.hasAttribute(ROW_HEIGHT_ATTRIBUTE)).toBe(false);
  });

  it('leaves the panes stretched where the page has no resize observer', () => {
    vi.stubGlobal('ResizeObserver', undefined);
    const grid = document.createElement('div');
    followRowHeight(grid)();
    expect(grid.hasAttribute(ROW_HEIGHT_ATTRIBUTE)).toBe(false);
  });
});
