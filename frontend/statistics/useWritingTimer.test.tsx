// The desk's timer: its state reaches what shows it, and the desk around them is not redrawn for it.
import { act } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { render, type Rendered } from '../testing/domTesting';
import { useWritingTimer, WithTimerStatus, type WritingTimer } from './useWritingTimer';

let view: Rendered | null = null;
afterEach(() => {
  view?.unmount();
  view = null;
});

describe('the desk writing timer', () => {
  it('redraws only what shows its state when the writer starts, blurs the window and turns on focus', () => {
    let deskDraws = 0;
    let timer: WritingTimer | null = null;
    function Desk() {
      deskDraws += 1;
      timer = useWritingTimer();
      return (
        <>
          <WithTimerStatus timer={timer}>{(status) => <span data-pill="">{status}</span>}</WithTimerStatus>
          <WithTimerStatus timer={timer}>{(status) => <span data-companion="">{status}</span>}</WithTimerStatus>
        </>
      );
    }
    view = render(<Desk />);
    const shown = () => [view!.container.querySelector('[data-pill]')?.textContent, view!.container.querySelector('[data-companion]')?.textContent];
    const drawsAfterStart = deskDraws;
    expect(shown()).toEqual(['ready', 'ready']);

    const steps: Array<[string, () => void, string, boolean]> = [
      ['typing', () => timer!.noteWritingActivity(), 'recording', true],
      ['more typing', () => timer!.noteWritingActivity(), 'recording', true],
      ['the window loses focus', () => window.dispatchEvent(new Event('blur')), 'paused', false],
      ['focus timer', () => timer!.toggleFocusTimer(), 'focus', true],
    ];
    for (const [step, act_, status, recording] of steps) {
      act(act_);
      expect(shown(), step).toEqual([status, status]);
      expect([timer!.status, timer!.isRecording, timer!.isFocusTimer], step).toEqual([status, recording, status === 'focus']);
    }
    expect(deskDraws).toBe(drawsAfterStart);
  });
});
