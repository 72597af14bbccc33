// Unsynchronised chapter texts kept on the device for a signed-in cloud writer.
// Without a signed-in writer (local mode) there is nothing to keep: staging answers false,
// no chapter has a draft and a load restores none. Cloud sync fills these in.
import type { Chapter } from '../library/records';

export interface PendingChapterDraftInput {
  /** The writer recorded at sign-in when absent. */
  userId?: string | null;
  novelId: string;
  chapterId: string;
  content: string;
  baseUpdatedAt: string;
  stagedAt?: string;
}

/** A chapter whose device draft replaced the text the cloud held, queued for upload by the store. */
export interface RestoredChapterDraft {
  before: Chapter;
  after: Chapter;
  stagedAt: string;
}

export interface DraftRestoreCounts {
  restored: number;
  conflicted: number;
}

export function stagePendingChapterDraft(_draft: PendingChapterDraftInput): boolean {
  return false;
}

export function hasPendingChapterDraft(_chapterId: string): boolean {
  return false;
}

export function takeRestoredChapterDrafts(): RestoredChapterDraft[] {
  return [];
}

export function takeDraftRestoreCounts(): DraftRestoreCounts | null {
  return null;
}
