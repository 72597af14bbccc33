// What pulses while the writer types (the counting timer's dots, the playing track) pulses in
// whole-second steps from one clock: every pulsing element changes in the same frame, once a
// second, and the page draws nothing between the steps. A CSS animation, even a stepped one, had
// the page drawn at every frame while it ran (each keystroke's frame then queued behind one), and
// each pulsing element stepped in frames of its own.
import { useCallback } from 'react';

export const PULSE_STEP_MS = 1000;
/** The class of a pulsing element during its dim second (styles/index.css). */
export const PULSE_DIM_CLASS = 'pulse-dim';

const pulsing = new Set<Element>();
let clock: ReturnType<typeof setInterval> | null = null;
let dim = false;

function step(): void {
  dim = !dim;
  for (const element of pulsing) element.classList.toggle(PULSE_DIM_CLASS, dim);
}

/** Makes `element` pulse with the others until the returned function stops it. */
export function joinPulse(element: Element): () => void {
  pulsing.add(element);
  element.classList.toggle(PULSE_DIM_CLASS, dim);
  clock ??= setInterval(step, PULSE_STEP_MS);
  return () => {
    pulsing.delete(element);
    element.classList.remove(PULSE_DIM_CLASS);
    if (pulsing.size === 0 && clock !== null) {
      clearInterval(clock);
      clock = null;
      dim = false;
    }
  };
}

/** A ref for an element that pulses while `active`. */
export function usePulse(active: boolean): (element: Element | null) => (() => void) | undefined {
  return useCallback((element: Element | null) => (active && element ? joinPulse(element) : undefined), [active]);
}
