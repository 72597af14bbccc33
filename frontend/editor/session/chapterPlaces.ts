// Where the writer was in each chapter, kept on the device so that the caret, the selection and the
// scroll position come back after a restart. Never part of the chapter record: a place is this
// device's, and only the most recent chapters are kept.
import { deviceStorage, type KeyValueStorage } from '../../storage/deviceStorage';

export const CHAPTER_PLACES_KEY = 'tamsel-chapter-places-v1';
/** The chapters a place is kept for, the most recently left ones. */
export const KEPT_PLACES = 100;

export interface ChapterPlace {
  /** The selection, as document positions (a caret when they are equal). */
  anchor: number;
  head: number;
  /** The top-level block at the top of the text's view, and how far below its top the view starts, in CSS pixels (fractions kept). */
  topBlock: number;
  topOffset: number;
}

const isPosition = (value: unknown): value is number => Number.isInteger(value) && (value as number) >= 0;

/** A stored entry as [chapter id, place], or null when any part of it is unreadable. */
function readEntry(value: unknown): [string, ChapterPlace] | null {
  if (typeof value !== 'object' || value === null) return null;
  const { chapterId, anchor, head, topBlock, topOffset } = value as Record<string, unknown>;
  if (typeof chapterId !== 'string' || chapterId === '' || !isPosition(anchor) || !isPosition(head) || !isPosition(topBlock)) return null;
  if (typeof topOffset !== 'number' || !Number.isFinite(topOffset)) return null;
  return [chapterId, { anchor, head, topBlock, topOffset }];
}

const samePlace = (a: ChapterPlace | undefined, b: ChapterPlace) =>
  a !== undefined && a.anchor === b.anchor && a.head === b.head && a.topBlock === b.topBlock && a.topOffset === b.topOffset;

export class ChapterPlaces {
  /** Oldest first; read from the device on first use. */
  private places: Map<string, ChapterPlace> | null = null;
  private unsaved = false;

  constructor(private readonly storage: () => KeyValueStorage | null = deviceStorage) {}

  get(chapterId: string): ChapterPlace | undefined {
    return this.loaded().get(chapterId);
  }

  /** Notes the chapter's place as the most recent one; the device has it at the next `store`. */
  remember(chapterId: string, place: ChapterPlace): void {
    const places = this.loaded();
    const previous = places.get(chapterId);
    places.delete(chapterId);
    places.set(chapterId, place);
    for (const oldest of places.keys()) {
      if (places.size <= KEPT_PLACES) break;
      places.delete(oldest);
    }
    if (!samePlace(previous, place)) this.unsaved = true;
  }

  /** Writes the places to the device when they changed; a refused write keeps them for this run. */
  store(): void {
    if (!this.unsaved) return;
    this.unsaved = false;
    const entries = [...this.loaded()].map(([chapterId, place]) => ({ chapterId, ...place }));
    try {
      this.storage()?.setItem(CHAPTER_PLACES_KEY, JSON.stringify(entries));
    } catch {
      // kept for this run only
    }
  }

  private loaded(): Map<string, ChapterPlace> {
    if (this.places) return this.places;
    const places = new Map<string, ChapterPlace>();
    try {
      const stored: unknown = JSON.parse(this.storage()?.getItem(CHAPTER_PLACES_KEY) ?? '[]');
      if (Array.isArray(stored)) {
        for (const entry of stored.slice(-KEPT_PLACES)) {
          const read = readEntry(entry);
          if (read) places.set(...read);
        }
      }
    } catch {
      // an unreadable record: no place is known
    }
    this.places = places;
    return places;
  }
}

/** The device's record, shared by every editor the page makes. */
export const chapterPlacesOfDevice = new ChapterPlaces();
