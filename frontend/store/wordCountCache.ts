// The store replaces a chapter record instead of changing it, so a count can be kept per record.
import type { InterfaceLanguage } from '../i18n/language';
import { afterDeskShown } from '../storage/deskShown';
import type { Chapter } from '../model/records';
import { countWords } from '../model/text';

const counts = new WeakMap<Chapter, Partial<Record<InterfaceLanguage, number>>>();

export function cachedWordCount(chapter: Chapter, language: InterfaceLanguage): number {
  let entry = counts.get(chapter);
  if (!entry) {
    entry = {};
    counts.set(chapter, entry);
  }
  const known = entry[language];
  if (known !== undefined) return known;
  const count = countWords(chapter.content, language);
  entry[language] = count;
  return count;
}

export function totalWordCount(chapters: readonly Chapter[], language: InterfaceLanguage): number {
  return chapters.reduce((sum, chapter) => sum + cachedWordCount(chapter, language), 0);
}

/** How many characters of chapter text have no count in `language` yet. */
export function uncountedLength(chapters: readonly Chapter[], language: InterfaceLanguage): number {
  let length = 0;
  for (const chapter of chapters) {
    if (counts.get(chapter)?.[language] === undefined) length += chapter.content.length;
  }
  return length;
}

/** Counting in the background yields to the page after this long, so typing never waits for it. */
const SLICE_MS = 8;

function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof MessageChannel === 'undefined') {
      setTimeout(resolve, 0);
      return;
    }
    // Unlike a timer, a message is not held back by the nesting clamp between slices.
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

let background: Promise<void> = Promise.resolve();

/**
 * Counts every chapter that has no count yet, a slice at a time, once the desk has been shown:
 * the counts are the very ones `cachedWordCount` gives at once. Calls run one after the other, so
 * a chapter is never counted twice.
 */
export function countInBackground(chapters: readonly Chapter[], language: InterfaceLanguage): Promise<void> {
  background = background.then(async () => {
    await afterDeskShown();
    let index = 0;
    while (index < chapters.length) {
      await nextTask();
      const until = performance.now() + SLICE_MS;
      do {
        cachedWordCount(chapters[index] as Chapter, language);
        index += 1;
      } while (index < chapters.length && performance.now() < until);
    }
  });
  return background;
}
