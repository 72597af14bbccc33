// The open chapter's word count while the writer types: worked out once the writer pauses, and
// from the document block by block, each top-level block counted once for as long as the editor
// keeps it (unchanged blocks stay the same objects), so a keystroke recounts one block.
import { getHTMLFromFragment } from '@tiptap/core';
import { Fragment, type Node } from '@tiptap/pm/model';
import { useSyncExternalStore } from 'react';
import type { InterfaceLanguage } from '../i18n/language';
import { countWords } from '../model/text';
import type { EditorBuffer } from './editorBuffer';

const blockCounts = new Map<InterfaceLanguage, WeakMap<Node, number>>();

function countsFor(language: InterfaceLanguage): WeakMap<Node, number> {
  let counts = blockCounts.get(language);
  if (!counts) blockCounts.set(language, (counts = new WeakMap()));
  return counts;
}

function blockWords(block: Node, doc: Node, counts: WeakMap<Node, number>, language: InterfaceLanguage): number {
  let count = counts.get(block);
  if (count === undefined) {
    count = countWords(getHTMLFromFragment(Fragment.from(block), doc.type.schema), language);
    counts.set(block, count);
  }
  return count;
}

/** countWords of the document's HTML, summed over its top-level blocks (block boundaries separate words). */
export function countDocumentWords(doc: Node, language: InterfaceLanguage): number {
  const counts = countsFor(language);
  let total = 0;
  doc.forEach((block) => {
    total += blockWords(block, doc, counts, language);
  });
  return total;
}

/** How long one slice of counting ahead may hold the page: a key typed meanwhile waits no longer. */
export const WARM_SLICE_MS = 4;

/**
 * Counts the blocks of `doc()` (read when the counting starts, after `delayMs`) ahead of need, a
 * slice of a few milliseconds at a time, so that the first count after the writer's first key
 * finds them counted: a whole 100,000-character chapter counted in one go held the page for a
 * quarter of a second, and any key typed then waited for it. Answers the function that stops it.
 */
export function countAhead(doc: () => Node | null, language: InterfaceLanguage, delayMs: number): () => void {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const counts = countsFor(language);
  const slices = (current: Node, from: number) => {
    const until = performance.now() + WARM_SLICE_MS;
    let index = from;
    while (index < current.childCount && performance.now() < until) {
      blockWords(current.child(index), current, counts, language);
      index += 1;
    }
    timer = index < current.childCount ? setTimeout(() => slices(current, index), 0) : null;
  };
  timer = setTimeout(() => {
    const current = doc();
    if (current) slices(current, 0);
    else timer = null;
  }, delayMs);
  return () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
}

export function countBufferWords(buffer: EditorBuffer, language: InterfaceLanguage): number {
  return buffer.doc ? countDocumentWords(buffer.doc, language) : countWords(buffer.content, language);
}

export interface WordCountSource {
  subscribe(listener: () => void): () => void;
  get(): number;
}

/**
 * Quiet time after the last change before the count is worked out and drawn again: a real pause.
 * At 300 ms the count was drawn in the gaps of ordinary typing, and a key that came just then
 * waited for that frame to reach the screen before its own could be drawn.
 */
export const WORD_COUNT_QUIET_MS = 1000;
/** During an unbroken burst of typing the count is still brought up to date this often. */
export const WORD_COUNT_MAX_WAIT_MS = 2000;

/**
 * Follows `read` (the count of the text as it is now): told of a change, it counts again once the
 * writer pauses (or the burst has gone on for the maximum wait), and tells its listeners only when
 * the number changed. Counting and redrawing the number in the frame of a keystroke made every key
 * wait for a second piece of the window to be laid out and painted.
 */
export class QuietWordCount implements WordCountSource {
  private value: number;
  private quietTimer: ReturnType<typeof setTimeout> | null = null;
  private maxWaitTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly listeners = new Set<() => void>();

  constructor(private read: () => number) {
    this.value = read();
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  get = (): number => this.value;

  /** Counts after the next pause (one count however many changes came before it). */
  changed(): void {
    if (this.quietTimer !== null) clearTimeout(this.quietTimer);
    this.quietTimer = setTimeout(() => this.refresh(), WORD_COUNT_QUIET_MS);
    this.maxWaitTimer ??= setTimeout(() => this.refresh(), WORD_COUNT_MAX_WAIT_MS);
  }

  /** Counts now, with a new way of reading the text when given (another chapter or language). */
  refresh(read: () => number = this.read): void {
    this.cancel();
    this.read = read;
    const next = read();
    if (next === this.value) return;
    this.value = next;
    for (const listener of [...this.listeners]) listener();
  }

  dispose(): void {
    this.cancel();
  }

  private cancel(): void {
    if (this.quietTimer !== null) clearTimeout(this.quietTimer);
    if (this.maxWaitTimer !== null) clearTimeout(this.maxWaitTimer);
    this.quietTimer = null;
    this.maxWaitTimer = null;
  }
}

export function useWordCount(source: WordCountSource): number {
  return useSyncExternalStore(source.subscribe, source.get);
}
