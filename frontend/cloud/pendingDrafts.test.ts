import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { testChapter } from '../testing/testRecords';
import type { Chapter } from '../model/records';
import {
  DRAFT_EVICTED_MESSAGE,
  DRAFT_STORAGE_FAILED_MESSAGE,
  PENDING_DRAFTS_KEY,
  applyPendingDrafts,
  dropPendingDraft,
  forgetPendingDrafts,
  hasPendingDraftForChapter,
  hasPendingDrafts,
  setPendingDraftUser,
  stagePendingDraft,
  takePendingDraftSummary,
  takeRestoredDrafts,
  type PendingChapterDraft,
} from './pendingDrafts';

const BASE = '2026-01-01T00:00:00.000Z';
const at = (minute: number) => new Date(Date.UTC(2026, 0, 2, 0, minute)).toISOString();

function stored(): PendingChapterDraft[] {
  return (JSON.parse(localStorage.getItem(PENDING_DRAFTS_KEY) ?? '{"entries":[]}') as { entries: PendingChapterDraft[] }).entries;
}

function stage(chapterId: string, content: string, minute: number, extra: { userId?: string; baseUpdatedAt?: string } = {}) {
  return stagePendingDraft({ novelId: 'novel-a', chapterId, content, baseUpdatedAt: BASE, stagedAt: at(minute), ...extra });
}

function cloudChapter(id: string, content: string, updatedAt = BASE): Chapter {
  return { ...testChapter(id, id, null, 0, content), updatedAt };
}

const notices: string[] = [];
const onNotice = (event: Event) => notices.push((event as CustomEvent<{ message: string }>).detail.message);

beforeEach(() => {
  localStorage.clear();
  notices.length = 0;
  window.addEventListener('tamsel-pending-draft-notice', onNotice);
  setPendingDraftUser('u1');
});
afterEach(() => {
  window.removeEventListener('tamsel-pending-draft-notice', onNotice);
  setPendingDraftUser(null);
  vi.restoreAllMocks();
});

describe('staging', () => {
  it('keeps the first base of a series and replaces text and time', () => {
    expect(stage('c1', 'one', 1)).toBe(true);
    expect(stage('c1', 'two', 2, { baseUpdatedAt: '2026-01-01T09:00:00.000Z' })).toBe(true);
    expect(stored()).toEqual([
      { version: 1, userId: 'u1', novelId: 'novel-a', chapterId: 'c1', content: 'two', baseUpdatedAt: BASE, stagedAt: at(2) },
    ]);
    expect(hasPendingDraftForChapter('c1')).toBe(true);
  });

  it('stores nothing without an owner or with a base that is not a time', () => {
    setPendingDraftUser(null);
    expect(stage('c1', 'x', 1)).toBe(false);
    expect(stage('c1', 'x', 1, { userId: 'u2' })).toBe(true);
    setPendingDraftUser('u1');
    expect(stage('c2', 'x', 1, { baseUpdatedAt: 'yesterday' })).toBe(false);
    expect(stored().map((entry) => entry.userId)).toEqual(['u2']);
    expect(hasPendingDraftForChapter('c1')).toBe(false);
    expect(hasPendingDrafts()).toBe(true);
  });

  it('a thirteenth draft pushes out the oldest of any account, with a notice when it was the writer’s', () => {
    stage('old-u2', 'x', 0, { userId: 'u2' });
    for (let minute = 1; minute <= 11; minute += 1) stage(`c${minute}`, 'x', minute);
    expect(notices).toEqual([]);
    stage('c12', 'x', 12);
    expect(stored()).toHaveLength(12);
    expect(stored().some((entry) => entry.chapterId === 'old-u2')).toBe(false);
    expect(notices).toEqual([]);
    stage('c13', 'x', 13);
    expect(stored().some((entry) => entry.chapterId === 'c1')).toBe(false);
    expect(notices).toEqual([DRAFT_EVICTED_MESSAGE]);
  });

  it('a storage that refuses the write raises the notice and answers false', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(stage('c1', 'x', 1)).toBe(false);
    expect(notices).toEqual([DRAFT_STORAGE_FAILED_MESSAGE]);
  });

  it('drops invalid stored entries on reading', () => {
    const good = { version: 1, userId: 'u1', novelId: 'n', chapterId: 'c', content: '', baseUpdatedAt: BASE, stagedAt: BASE };
    localStorage.setItem(
      PENDING_DRAFTS_KEY,
      JSON.stringify({ version: 9, entries: [good, { ...good, novelId: '' }, { ...good, version: 2 }, { ...good, stagedAt: 'soon' }, null] }),
    );
    expect(stage('other', 'x', 1)).toBe(true);
    expect(stored().map((entry) => entry.chapterId)).toEqual(['other', 'c']);
    localStorage.setItem(PENDING_DRAFTS_KEY, '{oops');
    expect(hasPendingDrafts()).toBe(false);
  });
});

describe('dropping', () => {
  it('removes only a draft that holds exactly the saved text', () => {
    stage('c1', 'newer text', 1);
    dropPendingDraft('c1', 'older text');
    expect(hasPendingDraftForChapter('c1')).toBe(true);
    dropPendingDraft('c1', 'newer text');
    expect(hasPendingDraftForChapter('c1')).toBe(false);
  });

  it('forgets every draft of a deleted account and nothing else', () => {
    stage('c1', 'x', 1);
    stage('c2', 'x', 2, { userId: 'u2' });
    forgetPendingDrafts('u1');
    expect(stored().map((entry) => entry.userId)).toEqual(['u2']);
  });
});

describe('applying drafts to a cloud read', () => {
  it('drops an equal draft, restores an unchanged chapter and keeps a conflict', () => {
    stage('same', 'text', 1);
    stage('restore', 'draft text', 2);
    stage('conflict', 'my text', 3);
    stage('other-account', 'theirs', 4, { userId: 'u2' });
    const cloud = [
      cloudChapter('same', 'text'),
      cloudChapter('restore', 'cloud text'),
      cloudChapter('conflict', 'changed elsewhere', '2026-01-01T08:00:00.000Z'),
      cloudChapter('other-account', 'cloud'),
    ];
    const result = applyPendingDrafts({ chapters: cloud, extra: 1 });
    expect(result.extra).toBe(1);
    expect(result.chapters.map((chapter) => chapter.content)).toEqual(['text', 'draft text', 'changed elsewhere', 'cloud']);
    expect(result.chapters[1]?.updatedAt).toBe(at(2));
    expect(takePendingDraftSummary()).toEqual({ restored: 1, conflicted: 1 });
    expect(takePendingDraftSummary()).toBeNull();
    expect(takeRestoredDrafts()).toEqual([{ before: cloud[1], after: result.chapters[1], stagedAt: at(2) }]);
    expect(takeRestoredDrafts()).toEqual([]);
    expect(stored().map((entry) => entry.chapterId).sort()).toEqual(['conflict', 'other-account', 'restore']);
  });

  it('never lets later staging replace a conflicted draft', () => {
    stage('c1', 'my text', 1);
    applyPendingDrafts({ chapters: [cloudChapter('c1', 'theirs', '2026-01-01T08:00:00.000Z')] });
    expect(hasPendingDraftForChapter('c1')).toBe(false);
    stage('c1', 'typed on the cloud text', 5, { baseUpdatedAt: '2026-01-01T08:00:00.000Z' });
    expect(stored().map((entry) => entry.content)).toEqual(['typed on the cloud text', 'my text']);
    expect(hasPendingDraftForChapter('c1')).toBe(true);
    // The next read still reports the kept text and restores the new one.
    const result = applyPendingDrafts({ chapters: [cloudChapter('c1', 'theirs', '2026-01-01T08:00:00.000Z')] });
    expect(result.chapters[0]?.content).toBe('typed on the cloud text');
    expect(takePendingDraftSummary()).toEqual({ restored: 1, conflicted: 1 });
  });

  it('leaves the object alone without an owner, a chapter list or own drafts', () => {
    const payload = { chapters: [cloudChapter('c1', 'x')] };
    expect(applyPendingDrafts(payload)).toBe(payload);
    expect(takePendingDraftSummary()).toBeNull();
    const notAList = { chapters: 'none' };
    stage('c1', 'y', 1);
    expect(applyPendingDrafts(notAList)).toBe(notAList);
    setPendingDraftUser(null);
    expect(applyPendingDrafts(payload)).toBe(payload);
  });
});
