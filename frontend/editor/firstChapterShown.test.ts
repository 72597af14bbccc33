import { afterEach, describe, expect, it, vi } from 'vitest';

describe('markFirstChapterShown', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.resetModules();
    performance.clearMarks();
  });

  it('marks once, after the frame that showed the first chapter', async () => {
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
    const { FIRST_CHAPTER_SHOWN_MARK, markFirstChapterShown } = await import('./firstChapterShown');
    markFirstChapterShown();
    markFirstChapterShown();
    expect(performance.getEntriesByName(FIRST_CHAPTER_SHOWN_MARK)).toHaveLength(0);
    expect(frames).toHaveLength(1);
    for (const frame of frames) frame(0);
    await vi.waitFor(() => expect(performance.getEntriesByName(FIRST_CHAPTER_SHOWN_MARK)).toHaveLength(1));
  });
});
