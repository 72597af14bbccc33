import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { QuietTimer } from './quietTimer';

describe('QuietTimer', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const sameWord = (next: { word: string }, current: { word: string }) => next.word === current.word;

  it('runs once the followed value has rested for the delay; the same value keeps the delay, another restarts it', () => {
    const timer = new QuietTimer(100, sameWord);
    const ran: string[] = [];
    const run = ({ word }: { word: string }) => ran.push(word);
    timer.follow({ word: 'a' }, run);
    vi.advanceTimersByTime(60);
    timer.follow({ word: 'a' }, run);
    vi.advanceTimersByTime(40);
    expect(ran).toEqual(['a']);
    expect(timer.waiting()).toBeNull();

    timer.follow({ word: 'b' }, run);
    vi.advanceTimersByTime(60);
    timer.follow({ word: 'c' }, run);
    vi.advanceTimersByTime(60);
    expect(timer.waiting()).toEqual({ word: 'c' });
    vi.advanceTimersByTime(40);
    expect(ran).toEqual(['a', 'c']);
  });

  it('stops when it follows nothing or is cleared', () => {
    const timer = new QuietTimer(100, sameWord);
    const run = vi.fn();
    timer.follow({ word: 'a' }, run);
    timer.follow(null, run);
    timer.follow({ word: 'b' }, run);
    timer.clear();
    vi.advanceTimersByTime(200);
    expect(run).not.toHaveBeenCalled();
    expect(timer.waiting()).toBeNull();
  });
});
