// Unsynchronised chapter texts of the signed-in cloud writer, kept in the web view's local storage from
// a quarter of a second after the last keystroke until the cloud holds exactly that text. A cloud read
// puts a draft back into its chapter when the chapter did not change in the cloud meanwhile, and keeps
// it untouched (reported as a conflict) when it did, so neither side overwrites the other.
// Without a draft owner (local mode, or nobody signed in) staging stores nothing.
import type { Chapter } from '../model/records';
import { PENDING_DRAFT_NOTICE_EVENT } from '../deskContract';
import type { UnsentChapterCopy } from './cloudCache';
import { onCloudAnswered } from './cloudApi';
import { deviceCopyHolds } from './unsentCopies';
import { deviceStorage } from '../storage/deviceStorage';
import type { DraftRestoreCounts, PendingChapterDraftInput, PendingDraftService, RestoredChapterDraft } from '../store';

export const PENDING_DRAFTS_KEY = 'tamsel-pending-chapter-drafts-v1';
export const PENDING_DRAFT_LIMIT = 12;

export const DRAFT_STORAGE_FAILED_MESSAGE =
  '当前设备无法建立未同步草稿保护，请先复制本章到本地文档，并检查浏览器存储空间。';
export const DRAFT_EVICTED_MESSAGE =
  '本机最多保留 12 份未同步草稿，最早的一份已被新的草稿挤出。请联网让塔姆塞完成同步，或先复制重要章节到本地文档。';

export interface PendingChapterDraft {
  version: 1;
  userId: string;
  novelId: string;
  chapterId: string;
  content: string;
  baseUpdatedAt: string;
  stagedAt: string;
  /** Set once a cloud read found the chapter changed elsewhere: later staging never replaces this text. */
  conflicted?: true;
}

let draftOwner: string | null = null;
let restoredList: RestoredChapterDraft[] = [];
let lastSummary: DraftRestoreCounts | null = null;

const nonEmptyText = (value: unknown): value is string => typeof value === 'string' && value !== '';
const isDateTime = (value: unknown): value is string => typeof value === 'string' && !Number.isNaN(Date.parse(value));

function isValidEntry(value: unknown): value is PendingChapterDraft {
  if (typeof value !== 'object' || value === null) return false;
  const entry = value as Record<string, unknown>;
  return (
    entry.version === 1 &&
    nonEmptyText(entry.userId) &&
    nonEmptyText(entry.novelId) &&
    nonEmptyText(entry.chapterId) &&
    typeof entry.content === 'string' &&
    isDateTime(entry.baseUpdatedAt) &&
    isDateTime(entry.stagedAt)
  );
}

function readEntries(): PendingChapterDraft[] {
  try {
    const text = deviceStorage()?.getItem(PENDING_DRAFTS_KEY);
    if (!text) return [];
    const parsed = JSON.parse(text) as { entries?: unknown };
    return Array.isArray(parsed?.entries) ? parsed.entries.filter(isValidEntry) : [];
  } catch {
    return [];
  }
}

function notify(message: string): void {
  if (typeof window === 'undefined') return;
  window.dispatchEvent(new CustomEvent(PENDING_DRAFT_NOTICE_EVENT, { detail: { message } }));
}

/** The one step every change goes through: newest first, at most 12, then stored. */
function writeEntries(entries: readonly PendingChapterDraft[]): boolean {
  const sorted = entries
    .map((entry, index) => ({ entry, index, time: Date.parse(entry.stagedAt) }))
    .sort((a, b) => b.time - a.time || a.index - b.index)
    .map(({ entry }) => entry);
  const kept = sorted.slice(0, PENDING_DRAFT_LIMIT);
  const storage = deviceStorage();
  if (!storage) return false;
  try {
    storage.setItem(PENDING_DRAFTS_KEY, JSON.stringify({ version: 1, entries: kept }));
  } catch {
    notify(DRAFT_STORAGE_FAILED_MESSAGE);
    return false;
  }
  // Text that was never synchronised leaves the device: the writer must hear of it. A text the
  // device copy holds as well has not left.
  const owner = draftOwner;
  const evicted = sorted.slice(PENDING_DRAFT_LIMIT);
  if (owner !== null && evicted.some((entry) => entry.userId === owner && !deviceCopyHolds(entry.chapterId, entry.content))) {
    notify(DRAFT_EVICTED_MESSAGE);
  }
  return true;
}

export function setPendingDraftUser(userId: string | null | undefined): void {
  const id = typeof userId === 'string' ? userId : '';
  draftOwner = id === '' ? null : id;
  restoredList = [];
  lastSummary = null;
}

/** Any valid draft on the device, of any account. */
export function hasPendingDrafts(): boolean {
  return readEntries().length > 0;
}

/** A draft of the chapter still waiting to be sent (a conflicted one is kept, not sent). */
export function hasPendingDraftForChapter(chapterId: string): boolean {
  const owner = draftOwner;
  return owner !== null && readEntries().some((entry) => entry.userId === owner && entry.chapterId === chapterId && !entry.conflicted);
}

/** Answers whether the draft was stored. */
export function stagePendingDraft(draft: PendingChapterDraftInput): boolean {
  const owner = draft.userId || draftOwner;
  if (!owner || !draft.novelId || !draft.chapterId || !isDateTime(draft.baseUpdatedAt)) return false;
  const entries = readEntries();
  const isOpenDraft = (entry: PendingChapterDraft) => entry.userId === owner && entry.chapterId === draft.chapterId && !entry.conflicted;
  const existing = entries.find(isOpenDraft);
  const entry: PendingChapterDraft = {
    version: 1,
    userId: owner,
    novelId: draft.novelId,
    chapterId: draft.chapterId,
    content: draft.content,
    // The first base of a series: the cloud version the first unsaved change started from.
    baseUpdatedAt: existing ? existing.baseUpdatedAt : draft.baseUpdatedAt,
    stagedAt: isDateTime(draft.stagedAt) ? draft.stagedAt : new Date().toISOString(),
  };
  return writeEntries([entry, ...entries.filter((candidate) => !isOpenDraft(candidate))]);
}

/** Removes the owner's drafts of the chapter that hold exactly this text (a conflicted one included). */
export function dropPendingDraft(chapterId: string, content: string): void {
  const owner = draftOwner;
  if (owner === null) return;
  const entries = readEntries();
  const kept = entries.filter((entry) => !(entry.userId === owner && entry.chapterId === chapterId && entry.content === content));
  if (kept.length !== entries.length) writeEntries(kept);
}

/** After the account is deleted nothing of it stays on the device. */
export function forgetPendingDrafts(userId: string): void {
  const entries = readEntries();
  const kept = entries.filter((entry) => entry.userId !== userId);
  if (kept.length !== entries.length) writeEntries(kept);
}

/**
 * The device copy's texts the cloud lacks (a save that did not reach it), which stand in for drafts
 * where none is kept: a draft pushed out of the twelve leaves its text there. Told back which of
 * them the cloud holds now, and which met a chapter changed elsewhere.
 */
export interface DeviceCopies {
  copies: ReadonlyMap<string, UnsentChapterCopy>;
  settled(copy: UnsentChapterCopy): void;
  conflicted(copy: UnsentChapterCopy): void;
}

/** Checks the owner's drafts against chapters read from the cloud; answers a copy with restored chapters. */
export function applyPendingDrafts<T extends { chapters?: unknown }>(payload: T, device?: DeviceCopies): T {
  restoredList = [];
  lastSummary = null;
  const owner = draftOwner;
  if (owner === null || !Array.isArray(payload.chapters)) return payload;
  let entries = readEntries();
  if (!entries.some((entry) => entry.userId === owner) && !(device && device.copies.size > 0)) return payload;

  const counts: DraftRestoreCounts = { restored: 0, conflicted: 0 };
  let marked = false;
  const restore = (chapter: Chapter, content: string, stagedAt: string): Chapter => {
    const after = { ...chapter, content, updatedAt: stagedAt };
    restoredList.push({ before: chapter, after, stagedAt });
    counts.restored += 1;
    return after;
  };
  const chapters = (payload.chapters as Chapter[]).map((chapter) => {
    const own = entries.filter((entry) => entry.userId === owner && entry.chapterId === chapter.id && entry.novelId === chapter.novelId);
    const copy = device?.copies.get(chapter.id);
    let result = chapter;
    for (const entry of own) {
      if (chapter.content === entry.content) {
        entries = entries.filter((candidate) => candidate !== entry);
        dropPendingDraft(chapter.id, entry.content);
      } else if (entry.conflicted || chapter.updatedAt !== entry.baseUpdatedAt) {
        counts.conflicted += 1;
        if (!entry.conflicted) {
          entries = entries.map((candidate) => (candidate === entry ? { ...entry, conflicted: true } : candidate));
          marked = true;
        }
      } else if (result === chapter) {
        result = restore(chapter, entry.content, entry.stagedAt);
      }
    }
    if (!copy || copy.novelId !== chapter.novelId) return result;
    // A draft of the chapter is as new as its copy, or newer: the draft speaks for it.
    if (own.length > 0 || chapter.content === copy.content) device?.settled(copy);
    else if (copy.conflicted || chapter.updatedAt !== copy.baseUpdatedAt) {
      counts.conflicted += 1;
      if (!copy.conflicted) device?.conflicted(copy);
    } else result = restore(chapter, copy.content, copy.stagedAt);
    return result;
  });
  if (marked) writeEntries(entries);
  lastSummary = counts;
  return { ...payload, chapters };
}

export function takeRestoredDrafts(): RestoredChapterDraft[] {
  const list = restoredList;
  restoredList = [];
  return list;
}

export function takePendingDraftSummary(): DraftRestoreCounts | null {
  const summary = lastSummary;
  lastSummary = null;
  return summary;
}

/** The owner's draft of the chapter holds exactly this text. */
function pendingDraftHolds(chapterId: string, content: string): boolean {
  const owner = draftOwner;
  return owner !== null && readEntries().some((entry) => entry.userId === owner && entry.chapterId === chapterId && entry.content === content);
}

/** The device drafts as the library store calls them. */
export const cloudPendingDrafts: PendingDraftService = {
  stagePendingChapterDraft: stagePendingDraft,
  hasPendingChapterDraft: hasPendingDraftForChapter,
  takeRestoredChapterDrafts: takeRestoredDrafts,
  takeDraftRestoreCounts: takePendingDraftSummary,
  // The page's own storage holds the text; the repository drops the draft after the chapter's write.
  keepUnwrittenChapter: async (chapter) =>
    pendingDraftHolds(chapter.id, chapter.content) || deviceCopyHolds(chapter.id, chapter.content) ? { folder: null, lasting: true } : null,
  chapterWritten: () => undefined,
  keptChapterTexts: async () => [],
  // Any answer of the service (a message poll, a session check) says it can take the drafts.
  watchStorage: onCloudAnswered,
};
