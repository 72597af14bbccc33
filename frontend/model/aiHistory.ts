// The AI output history of a chapter: at most 50 entries, unique ids, non-empty contents, newest first.
import { nowIso, normalizeIsoTime, timeValue } from './ids';
import { cutUtf16 } from './text';
import type { AiHistoryEntry, AiHistoryKind, ChapterReview } from './aiRecords';

const AI_HISTORY_LIMIT = 50;

const kinds: readonly AiHistoryKind[] = [
  'review',
  'publishing',
  'plot',
  'next',
  'character',
  'continue',
  'twist',
  'feedback',
  'rescue',
  'polish',
  'optimize',
  'question',
];

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function textOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** Kept only when it is an object with a finite numeric totalScore and a text oneLine; deep-copied. */
function reviewOf(value: unknown): ChapterReview | undefined {
  if (!isPlainObject(value)) return undefined;
  if (typeof value.totalScore !== 'number' || !Number.isFinite(value.totalScore)) return undefined;
  if (typeof value.oneLine !== 'string') return undefined;
  return structuredClone(value) as ChapterReview;
}

function entryOf(value: Record<string, unknown>): AiHistoryEntry {
  const kind = kinds.includes(value.kind as AiHistoryKind) ? (value.kind as AiHistoryKind) : 'question';
  const entry: AiHistoryEntry = {
    id: cutUtf16(textOf(value.id).trim(), 180),
    kind,
    label: cutUtf16(textOf(value.label).trim(), 120),
    content: cutUtf16(textOf(value.content).trim(), 50000),
    contentSignature: cutUtf16(textOf(value.contentSignature), 300),
    createdAt: normalizeIsoTime(value.createdAt, nowIso()),
  };
  const review = reviewOf(value.review);
  if (review) entry.review = review;
  return entry;
}

export function normalizeAiHistory(value: unknown): AiHistoryEntry[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  const entries: AiHistoryEntry[] = [];
  for (const element of value) {
    if (!isPlainObject(element)) continue;
    const entry = entryOf(element);
    if (entry.id === '' || entry.content === '' || seen.has(entry.id)) continue;
    seen.add(entry.id);
    entries.push(entry);
  }
  entries.sort((a, b) => timeValue(b.createdAt) - timeValue(a.createdAt));
  return entries.slice(0, AI_HISTORY_LIMIT);
}

export interface NewAiHistoryEntry {
  kind: AiHistoryKind | string;
  label: string;
  content: string;
  contentSignature?: string;
  review?: ChapterReview;
  createdAt?: string;
}

export function createAiHistoryEntry(input: NewAiHistoryEntry): AiHistoryEntry {
  const entry: AiHistoryEntry = {
    id: `ai-history-${Date.now()}-${Math.random().toString(36).slice(2, 8)}`,
    // A kind outside the list is mapped to `question` by the next normalisation.
    kind: input.kind as AiHistoryKind,
    label: cutUtf16(textOf(input.label).trim(), 120),
    content: cutUtf16(textOf(input.content).trim(), 50000),
    contentSignature: cutUtf16(textOf(input.contentSignature), 300),
    createdAt: normalizeIsoTime(input.createdAt, nowIso()),
  };
  if (input.review) entry.review = structuredClone(input.review);
  return entry;
}

export function prependAiHistory(list: unknown, entry: AiHistoryEntry): AiHistoryEntry[] {
  return normalizeAiHistory([entry, ...normalizeAiHistory(list)]);
}

