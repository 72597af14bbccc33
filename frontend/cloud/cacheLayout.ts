// How the per-user cloud cache lays one stored library out as records, so that a step writes only what
// it changed: every element of a top-level list (chapters, volumes, novels, …) is one record in a slot
// of its own, and one head record holds the other fields and, per list, the slots in list order. A
// replaced element keeps its slot, so saving a chapter writes that chapter alone.
import { isStoredObject } from '../model/normalize';

/** What the cache holds as written: the library's top-level fields, before the reading rules. */
export type StoredLibrary = Record<string, unknown>;

interface CacheHead {
  /** Every top-level field that is not a list. */
  fields: Record<string, unknown>;
  /** Per list field, the slots of its elements in list order. */
  lists: Record<string, number[]>;
}

/** Where a library sits in the records: its head, the slots of its lists, the next free slot. */
export interface CacheLayout {
  head: CacheHead;
  nextSlot: number;
}

/** One record to store or to remove: the head (no `list`) or a list element. */
export type RecordWrite = { list?: string; slot?: number } & ({ value: unknown } | { remove: true });

/** Deep equality of stored values (JSON-like data, as the cache holds). */
function sameValue(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  if (Array.isArray(a)) {
    const other = b as unknown[];
    return a.length === other.length && a.every((element, index) => sameValue(element, other[index]));
  }
  const left = a as Record<string, unknown>;
  const right = b as Record<string, unknown>;
  const keys = Object.keys(left);
  if (keys.length !== Object.keys(right).length) return false;
  return keys.every((key) => Object.prototype.hasOwnProperty.call(right, key) && sameValue(left[key], right[key]));
}

/** What ties a new element to the old one it replaces: its id (or, for creative data, its novel). */
function identityOf(element: unknown): string | undefined {
  if (!isStoredObject(element)) return undefined;
  if (typeof element.id === 'string') return `id:${element.id}`;
  if (typeof element.novelId === 'string') return `novel:${element.novelId}`;
  return undefined;
}

/** Index of each old element by identity; an identity held twice ties nothing (-1). */
function indexByIdentity(elements: readonly unknown[]): Map<string, number> {
  const index = new Map<string, number>();
  elements.forEach((element, position) => {
    const identity = identityOf(element);
    if (identity !== undefined) index.set(identity, index.has(identity) ? -1 : position);
  });
  return index;
}

/**
 * The slots of the new list and the records to write: an element that is the old one (the same object,
 * or the same identity and an equal value) keeps its slot unwritten; a changed one keeps its slot and
 * is written; a new one takes a fresh slot; the slots no element kept are removed.
 */
function diffList(
  list: string,
  before: readonly unknown[],
  beforeSlots: readonly number[],
  after: readonly unknown[],
  takeSlot: () => number,
  writes: RecordWrite[],
): number[] {
  const byReference = new Map<unknown, number>();
  before.forEach((element, position) => {
    if (!byReference.has(element)) byReference.set(element, position);
  });
  const byIdentity = indexByIdentity(before);
  const kept = new Array<boolean>(before.length).fill(false);
  const slots = after.map((element) => {
    let position = byReference.get(element);
    if (position === undefined || kept[position]) {
      const identity = identityOf(element);
      position = identity === undefined ? undefined : byIdentity.get(identity);
      if (position === -1 || (position !== undefined && kept[position])) position = undefined;
    }
    if (position === undefined) {
      const slot = takeSlot();
      writes.push({ list, slot, value: element });
      return slot;
    }
    kept[position] = true;
    const slot = beforeSlots[position]!;
    if (before[position] !== element && !sameValue(before[position], element)) writes.push({ list, slot, value: element });
    return slot;
  });
  kept.forEach((wasKept, position) => {
    if (!wasKept) writes.push({ list, slot: beforeSlots[position]!, remove: true });
  });
  return slots;
}

export function emptyLayout(): CacheLayout {
  return { head: { fields: {}, lists: {} }, nextSlot: 0 };
}

/**
 * The layout of `after` and the records that turn the stored `before` (laid out as `layout`) into it;
 * nothing is written for what did not change. `before` null: nothing is stored yet.
 */
export function diffLibrary(
  before: StoredLibrary | null,
  layout: CacheLayout,
  after: StoredLibrary,
): { layout: CacheLayout; writes: RecordWrite[] } {
  const writes: RecordWrite[] = [];
  let nextSlot = layout.nextSlot;
  const takeSlot = () => nextSlot++;
  const head: CacheHead = { fields: {}, lists: {} };
  for (const [field, value] of Object.entries(after)) {
    if (!Array.isArray(value)) {
      head.fields[field] = value;
      continue;
    }
    const old = before?.[field];
    const oldSlots = layout.head.lists[field];
    head.lists[field] = Array.isArray(old) && oldSlots
      ? diffList(field, old, oldSlots, value, takeSlot, writes)
      : diffList(field, [], [], value, takeSlot, writes);
  }
  // A list that became another value, or went, leaves no records behind.
  for (const [field, slots] of Object.entries(layout.head.lists)) {
    if (!head.lists[field]) for (const slot of slots) writes.push({ list: field, slot, remove: true });
  }
  if (before === null || !sameValue(layout.head, head)) writes.push({ value: head });
  return { layout: { head, nextSlot }, writes };
}

/**
 * The stored library back from its head and records (by list, by slot); a slot whose record is missing
 * is left out of its list. The layout answered describes what was found.
 */
export function assembleLibrary(head: unknown, records: ReadonlyMap<string, ReadonlyMap<number, unknown>>): { library: StoredLibrary; layout: CacheLayout } {
  const stored = isStoredObject(head) ? head : {};
  const fields = isStoredObject(stored.fields) ? stored.fields : {};
  const lists = isStoredObject(stored.lists) ? stored.lists : {};
  const library: StoredLibrary = { ...fields };
  const layout: CacheLayout = { head: { fields: { ...fields }, lists: {} }, nextSlot: 0 };
  for (const [field, value] of Object.entries(lists)) {
    const byslot = records.get(field);
    const slots = (Array.isArray(value) ? value : []).filter(
      (slot): slot is number => typeof slot === 'number' && byslot !== undefined && byslot.has(slot),
    );
    library[field] = slots.map((slot) => byslot!.get(slot));
    layout.head.lists[field] = slots;
  }
  for (const byslot of records.values()) for (const slot of byslot.keys()) layout.nextSlot = Math.max(layout.nextSlot, slot + 1);
  return { library, layout };
}
