import { afterEach, describe, expect, it, vi } from 'vitest';
import { render, type Rendered } from '../testing/domTesting';
import { startAfterBrandMark } from './brandMarkReady';
import { LoadingScreen } from './LoadingScreen';

let view: Rendered | null = null;
afterEach(() => {
  view?.unmount();
  view = null;
  vi.useRealTimers();
});

describe('the loading screen', () => {
  it('spins while opening; a failed start shows its text with no spinner beneath it', () => {
    view = render(<LoadingScreen />);
    expect(view.container.querySelector('[data-loading-spinner]')).not.toBeNull();
    expect(view.container.textContent).toContain('正在打开你的写作空间…');
    view.rerender(<LoadingScreen failed />);
    expect(view.container.querySelector('[data-loading-spinner]')).toBeNull();
    expect(view.container.textContent).not.toContain('正在打开你的写作空间…');
    expect(view.container.querySelector('[role="alert"]')?.textContent).toBe('塔姆塞初始化失败，作品没有改动。请关闭后重新打开塔姆塞。');
  });

  it('draws its brand mark with the frame, not decoded on the side', () => {
    view = render(<LoadingScreen />);
    expect(view.container.querySelector('img')?.getAttribute('decoding')).toBe('sync');
  });

  it('the page starts only once the brand mark is decoded, or after the wait when it is not', async () => {
    vi.useFakeTimers();
    let decoded!: () => void;
    const start = vi.fn();
    const started = startAfterBrandMark(start, () => new Promise<void>((resolve) => (decoded = resolve)), 1000);
    await vi.advanceTimersByTimeAsync(500);
    expect(start).not.toHaveBeenCalled();
    decoded();
    await started;
    expect(start).toHaveBeenCalledTimes(1);

    const late = vi.fn();
    const waiting = startAfterBrandMark(late, () => new Promise<void>(() => {}), 1000);
    await vi.advanceTimersByTimeAsync(999);
    expect(late).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await waiting;
    expect(late).toHaveBeenCalledTimes(1);

    const failing = vi.fn();
    await startAfterBrandMark(failing, () => Promise.reject(new Error('no image')), 1000);
    expect(failing).toHaveBeenCalledTimes(1);
  });
});
