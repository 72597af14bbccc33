// Chapter history entries: building one from a chapter, reading stored lists, and the limits that prune them.
import type { Chapter } from '../model/records';
import type { ChapterHistoryEntry } from '../store/state';
import { computeContentSignature } from '../model/text';

export type { ChapterHistoryEntry };
export type HistoryKind = ChapterHistoryEntry['kind'];
export type HistoryReason = ChapterHistoryEntry['reason'];

export const VERSIONS_PER_CHAPTER = 20;
const DELETED_PER_WORK = 30;
export const DELETED_KEPT_MS = 720 * 60 * 60 * 1000;

/** "history-", the time in milliseconds, "-" and up to 8 random base-36 characters. */
function makeHistoryId(nowMs: number): string {
  return `history-${nowMs}-${Math.random().toString(36).slice(2, 10)}`;
}

export function buildHistoryEntry(chapter: Chapter, kind: HistoryKind, reason: HistoryReason, nowMs: number): ChapterHistoryEntry {
  return {
    id: makeHistoryId(nowMs),
    novelId: chapter.novelId,
    chapterId: chapter.id,
    kind,
    reason,
    title: chapter.title,
    content: chapter.content,
    volumeId: chapter.volumeId ?? null,
    position: Number.isInteger(chapter.position) ? chapter.position : 0,
    originalCreatedAt: chapter.createdAt,
    contentSignature: computeContentSignature(chapter.content),
    createdAt: new Date(nowMs).toISOString(),
    expiresAt: kind === 'deleted' ? new Date(nowMs + DELETED_KEPT_MS).toISOString() : null,
    sequence: nowMs,
  };
}

const kinds: readonly HistoryKind[] = ['version', 'deleted'];
const reasons: readonly HistoryReason[] = ['manual', 'automatic', 'before_restore', 'chapter_deleted'];

function text(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

/** One stored entry as a well-formed entry, or null when it cannot be one (no id, work or chapter). */
function readHistoryEntry(value: unknown): ChapterHistoryEntry | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const stored = value as Record<string, unknown>;
  const id = text(stored.id);
  const novelId = text(stored.novelId);
  const chapterId = text(stored.chapterId);
  if (!id || !novelId || !chapterId) return null;
  const kind = kinds.includes(stored.kind as HistoryKind) ? (stored.kind as HistoryKind) : 'version';
  const reason = reasons.includes(stored.reason as HistoryReason) ? (stored.reason as HistoryReason) : 'automatic';
  const createdAt = text(stored.createdAt) ?? '';
  return {
    id,
    novelId,
    chapterId,
    kind,
    reason,
    title: text(stored.title) ?? '',
    content: text(stored.content) ?? '',
    volumeId: text(stored.volumeId),
    position: Number.isInteger(stored.position) ? (stored.position as number) : 0,
    originalCreatedAt: text(stored.originalCreatedAt) ?? '',
    contentSignature: text(stored.contentSignature) ?? '',
    createdAt,
    expiresAt: text(stored.expiresAt),
    // Entries of earlier releases (and the cloud service's) carry none: their creation time orders them.
    sequence: Number.isFinite(stored.sequence) ? (stored.sequence as number) : createdSequence(createdAt),
  };
}

/** The sequence of an entry that has none: its creation time, or the very first place when that does not read. */
function createdSequence(createdAt: string): number {
  const time = Date.parse(createdAt);
  return Number.isNaN(time) ? 0 : time;
}

/** A stored value that is not a list reads as an empty one; unreadable elements are left out. */
export function readHistoryList(value: unknown): ChapterHistoryEntry[] {
  if (!Array.isArray(value)) return [];
  const entries: ChapterHistoryEntry[] = [];
  for (const element of value) {
    const entry = readHistoryEntry(element);
    if (entry) entries.push(entry);
  }
  return entries;
}

export function parseHistoryDocument(raw: string | null): ChapterHistoryEntry[] {
  if (raw === null) return [];
  try {
    return readHistoryList(JSON.parse(raw));
  } catch {
    return [];
  }
}

/** A set `expiresAt` that is not later than now, or that does not parse, has expired. */
function hasExpired(entry: ChapterHistoryEntry, nowMs: number): boolean {
  if (entry.expiresAt === null) return false;
  const expires = Date.parse(entry.expiresAt);
  return Number.isNaN(expires) || expires <= nowMs;
}

/** The limit group of an entry: deleted chapters per work, every other entry per chapter. */
function groupKey(entry: ChapterHistoryEntry): string {
  return entry.kind === 'deleted' ? `deleted:${entry.novelId}` : `chapter:${entry.chapterId}`;
}

/**
 * The entry placed after every stored entry of its limit group: a clock set back would otherwise date it
 * before them, and the limit would drop it (or the text a restore replaced) as soon as it was stored.
 */
export function placedLast(entry: ChapterHistoryEntry, stored: readonly ChapterHistoryEntry[]): ChapterHistoryEntry {
  const key = groupKey(entry);
  let latest = Number.NEGATIVE_INFINITY;
  for (const other of stored) if (other.id !== entry.id && groupKey(other) === key) latest = Math.max(latest, other.sequence);
  return latest < entry.sequence ? entry : { ...entry, sequence: latest + 1 };
}

/**
 * Drops expired entries, sorts the rest newest first by the order they were made in (ties keep their
 * order, so an entry put first wins) and keeps the newest 30 deleted entries of each work and the newest
 * 20 others of each chapter.
 */
export function pruneHistory(entries: readonly ChapterHistoryEntry[], nowMs: number): ChapterHistoryEntry[] {
  const sorted = entries
    .filter((entry) => !hasExpired(entry, nowMs))
    .map((entry, index) => ({ entry, index }))
    .sort((a, b) => b.entry.sequence - a.entry.sequence || a.index - b.index)
    .map(({ entry }) => entry);
  const counts = new Map<string, number>();
  return sorted.filter((entry) => {
    const key = groupKey(entry);
    const count = counts.get(key) ?? 0;
    const limit = entry.kind === 'deleted' ? DELETED_PER_WORK : VERSIONS_PER_CHAPTER;
    if (count >= limit) return false;
    counts.set(key, count + 1);
    return true;
  });
}
