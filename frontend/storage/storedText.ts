// Decoders for storage that keeps lists and objects as JSON text. They never fail: an empty,
// unparsable or wrongly shaped text reads as the default.
import { defaultAiConfiguration, normalizeAiConfiguration, type AiConfiguration } from '../model/aiConfiguration';
import { normalizeAiHistory } from '../model/aiHistory';
import { defaultBookshelfPreferences, isStoredObject, normalizeBookshelfPreferences } from '../model/normalize';
import type { BookshelfPreferences, Chapter } from '../model/records';

/** The parsed value, or null for an empty or unparsable text. */
export function parseJsonValue(text: unknown): unknown {
  if (typeof text !== 'string' || text.trim() === '') return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

/** The parsed list; anything that is not a list reads as an empty one. */
export function parseJsonList<T = unknown>(text: unknown): T[] {
  const value = parseJsonValue(text);
  return Array.isArray(value) ? (value as T[]) : [];
}

export function parseAiConfiguration(text: unknown): AiConfiguration {
  const value = parseJsonValue(text);
  return value === null ? defaultAiConfiguration() : normalizeAiConfiguration(value);
}

export function parseBookshelfPreferences(text: unknown, knownNovelIds?: Iterable<string>): BookshelfPreferences {
  const value = parseJsonValue(text);
  return value === null ? defaultBookshelfPreferences() : normalizeBookshelfPreferences(value, knownNovelIds);
}

/** A chapters row under the record's property names, its lists and review still JSON text. */
export type ChapterRow = Omit<Chapter, 'outline' | 'eventCards' | 'review' | 'aiHistory'> & {
  outline: unknown;
  eventCards: unknown;
  review: unknown;
  aiHistory: unknown;
};

export function decodeChapterRow(row: ChapterRow): Chapter {
  const review = parseJsonValue(row.review);
  return {
    ...row,
    outline: parseJsonList(row.outline),
    eventCards: parseJsonList(row.eventCards),
    // A review that is not an object cannot be shown; it reads as none.
    review: isStoredObject(review) ? (review as unknown as Chapter['review']) : null,
    aiHistory: normalizeAiHistory(parseJsonList(row.aiHistory)),
  };
}
