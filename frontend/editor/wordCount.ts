// The open chapter's word count while the writer types: worked out a frame after the text changed,
// and from the document block by block, each top-level block counted once for as long as the
// editor keeps it (unchanged blocks stay the same objects), so a keystroke recounts one block.
import { getHTMLFromFragment } from '@tiptap/core';
import { Fragment, type Node } from '@tiptap/pm/model';
import { useSyncExternalStore } from 'react';
import type { InterfaceLanguage } from '../i18n/language';
import { countWords } from '../library/text';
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

/**
 * Follows `read` (the count of the text as it is now): told of a change, it counts again on the next
 * animation frame, and tells its listeners only when the number changed.
 */
export class FrameWordCount implements WordCountSource {
  private value: number;
  private frame: number | null = null;
  private readonly listeners = new Set<() => void>();

  constructor(private read: () => number) {
    this.value = read();
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  get = (): number => this.value;

  /** Counts on the next frame (one count however many changes came before it). */
  changed(): void {
    if (this.frame !== null) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = null;
      this.refresh();
    });
  }

  /** Counts now, with a new way of reading the text when given (another chapter or language). */
  refresh(read: () => number = this.read): void {
    this.read = read;
    const next = read();
    if (next === this.value) return;
    this.value = next;
    for (const listener of [...this.listeners]) listener();
  }

  dispose(): void {
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.frame = null;
  }
}

export function useWordCount(source: WordCountSource): number {
  return useSyncExternalStore(source.subscribe, source.get);
}
