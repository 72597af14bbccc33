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

/** countWords of the document's HTML, summed over its top-level blocks (block boundaries separate words). */
export function countDocumentWords(doc: Node, language: InterfaceLanguage): number {
  let counts = blockCounts.get(language);
  if (!counts) blockCounts.set(language, (counts = new WeakMap()));
  let total = 0;
  doc.forEach((block) => {
    let count = counts.get(block);
    if (count === undefined) {
      count = countWords(getHTMLFromFragment(Fragment.from(block), doc.type.schema), language);
      counts.set(block, count);
    }
    total += count;
  });
  return total;
}

export function countBufferWords(buffer: EditorBuffer, language: InterfaceLanguage): number {
  return buffer.doc ? countDocumentWords(buffer.doc, language) : countWords(buffer.content, language);
}

export interface WordCountSource {
  subscribe(listener: () => void): () => void;
  get(): number;
}

/** Quiet time after the last change before the count is worked out and drawn again. */
export const WORD_COUNT_QUIET_MS = 300;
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
