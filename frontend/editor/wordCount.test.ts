// The open chapter's count follows typing once the writer pauses: one count per pause, never lost.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { QuietWordCount, WORD_COUNT_MAX_WAIT_MS, WORD_COUNT_QUIET_MS } from './wordCount';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** A count over a text that the test changes, with how often it was read and how often it told. */
function follow(initial: number) {
  let words = initial;
  let reads = 0;
  const count = new QuietWordCount(() => {
    reads += 1;
    return words;
  });
  let told = 0;
  count.subscribe(() => {
    told += 1;
  });
  return {
    count,
    type(next: number) {
      words = next;
      count.changed();
    },
    reads: () => reads,
    told: () => told,
  };
}

describe('the quiet word count', () => {
  it('counts once after the writer pauses, however many keys came before', () => {
    const probe = follow(10);
    for (let key = 1; key <= 5; key += 1) {
      probe.type(10 + key);
      vi.advanceTimersByTime(100);
    }
    vi.advanceTimersByTime(WORD_COUNT_QUIET_MS - 150);
    expect(probe.count.get()).toBe(10);
    expect(probe.reads()).toBe(1);
    vi.advanceTimersByTime(50);
    expect(probe.count.get()).toBe(15);
    expect([probe.reads(), probe.told()]).toEqual([2, 1]);
    vi.advanceTimersByTime(WORD_COUNT_MAX_WAIT_MS);
    expect([probe.reads(), probe.told()]).toEqual([2, 1]);
  });

  it('brings the count up to date during an unbroken burst, at the maximum wait', () => {
    const probe = follow(0);
    let typed = 0;
    for (let elapsed = 0; elapsed < WORD_COUNT_MAX_WAIT_MS * 2; elapsed += 100) {
      probe.type((typed += 1));
      vi.advanceTimersByTime(100);
      if (elapsed === WORD_COUNT_MAX_WAIT_MS - 100) expect(probe.count.get()).toBe(typed);
    }
    expect(probe.told()).toBe(2);
    vi.advanceTimersByTime(WORD_COUNT_QUIET_MS);
    expect(probe.count.get()).toBe(typed);
  });

  it('tells nobody when the number stays the same, and counts at once on a refresh', () => {
    const probe = follow(3);
    probe.type(3);
    vi.advanceTimersByTime(WORD_COUNT_QUIET_MS);
    expect(probe.told()).toBe(0);
    probe.type(4);
    probe.count.refresh(() => 7);
    expect([probe.count.get(), probe.told()]).toEqual([7, 1]);
    vi.advanceTimersByTime(WORD_COUNT_MAX_WAIT_MS);
    expect(probe.told()).toBe(1);
  });

  it('counts nothing more once disposed', () => {
    const probe = follow(1);
    probe.type(2);
    probe.count.dispose();
    vi.advanceTimersByTime(WORD_COUNT_MAX_WAIT_MS);
    expect([probe.count.get(), probe.reads()]).toEqual([1, 1]);
  });
});

describe('counting a chapter ahead', () => {
  const html = Array.from({ length: 40 }, (_, index) => `<p>第${index + 1}段，雨夜里有人敲门。</p>`).join('');

  it('counts nothing before the delay, then every block in slices that let keys in between, and stops when told', async () => {
    const { Editor } = await import('@tiptap/core');
    const { chapterExtensions } = await import('./extensions/chapterExtensions');
    const { countAhead, countDocumentWords, WARM_SLICE_MS } = await import('./wordCount');
    const text = await import('../model/text');
    const editor = new Editor({ extensions: chapterExtensions(), content: html });
    const counted = vi.spyOn(text, 'countWords');
    // Each block takes a millisecond of the page's clock: a slice counts a few and gives way.
    let clock = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => (clock += 0.5));

    const stop = countAhead(() => editor.state.doc, 'zh-CN', 1000);
    vi.advanceTimersByTime(999);
    expect(counted).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    const firstSlice = counted.mock.calls.length;
    expect(firstSlice).toBeGreaterThan(0);
    expect(firstSlice).toBeLessThanOrEqual(WARM_SLICE_MS * 2);
    vi.runAllTimers();
    expect(counted).toHaveBeenCalledTimes(40);

    // The count after the first key finds every unchanged block counted.
    counted.mockClear();
    editor.commands.insertContentAt(editor.state.doc.content.size - 1, '好');
    countDocumentWords(editor.state.doc, 'zh-CN');
    expect(counted).toHaveBeenCalledTimes(1);

    const another = new Editor({ extensions: chapterExtensions(), content: `${html}<p>尾声。</p>` });
    counted.mockClear();
    const stopped = countAhead(() => another.state.doc, 'en', 10);
    vi.advanceTimersByTime(10);
    stopped();
    const before = counted.mock.calls.length;
    vi.runAllTimers();
    expect(counted.mock.calls.length).toBe(before);
    stop();
    editor.destroy();
    another.destroy();
    vi.restoreAllMocks();
  });
});
