// The local edition's device drafts: a chapter text that tamsel.db refused (a full disk, a library
// file that went away) is kept in a file of the host, in a place apart from the library's file
// system where there is one, until a write of the chapter succeeds; the next start brings back what
// a kill or a crash left there. Texts that are written at once are never kept: nothing is staged
// while the library takes them.
import { invoke } from '../host/invoke';
import type { Chapter } from '../model/records';

export interface DraftFolder {
  folder: string | null;
  lasting: boolean;
}

interface KeptText {
  novelId: string;
  chapterId: string;
  content: string;
  baseUpdatedAt: string;
  stagedAt: string;
}

const isText = (value: unknown): value is string => typeof value === 'string';

function keptTextOf(value: unknown): KeptText | null {
  if (typeof value !== 'object' || value === null) return null;
  const entry = value as Record<string, unknown>;
  const { novelId, chapterId, content, baseUpdatedAt, stagedAt } = entry;
  if (!isText(novelId) || !isText(chapterId) || !isText(content) || !isText(baseUpdatedAt) || !isText(stagedAt)) return null;
  if (novelId === '' || chapterId === '') return null;
  return { novelId, chapterId, content, baseUpdatedAt, stagedAt };
}

function folderOf(answer: unknown): DraftFolder {
  const value = (typeof answer === 'object' && answer !== null ? answer : {}) as Record<string, unknown>;
  return { folder: isText(value.folder) ? value.folder : null, lasting: value.lasting !== false };
}

/** One per page: what it kept, and the stored text each unsaved chapter was typed over. */
export function createLocalChapterDrafts(call: typeof invoke = invoke) {
  // The `updatedAt` the library held when the first unsaved change of a series began.
  const bases = new Map<string, string>();
  // The text kept on the device for a chapter (by this run or an earlier one), with where.
  const kept = new Map<string, { content: string; folder: Promise<DraftFolder> }>();

  return {
    stagePendingChapterDraft(draft: { chapterId: string; baseUpdatedAt: string }): boolean {
      if (!bases.has(draft.chapterId)) bases.set(draft.chapterId, draft.baseUpdatedAt);
      return false;
    },
    hasPendingChapterDraft: () => false,
    takeRestoredChapterDrafts: () => [],
    takeDraftRestoreCounts: () => null,

    async keepUnwrittenChapter(chapter: Chapter): Promise<DraftFolder | null> {
      const known = kept.get(chapter.id);
      if (known?.content === chapter.content) return known.folder;
      const folder = call('keep_chapter_draft', {
        chapterId: chapter.id,
        novelId: chapter.novelId,
        content: chapter.content,
        baseUpdatedAt: bases.get(chapter.id) ?? chapter.updatedAt,
        stagedAt: chapter.updatedAt,
      }).then(folderOf);
      // Noted before the host answers: a write that succeeds meanwhile drops this copy.
      const entry = { content: chapter.content, folder };
      kept.set(chapter.id, entry);
      folder.catch(() => {
        if (kept.get(chapter.id) === entry) kept.delete(chapter.id);
      });
      return folder;
    },

    chapterWritten(chapterId: string): void {
      bases.delete(chapterId);
      const known = kept.get(chapterId);
      if (!known) return;
      kept.delete(chapterId);
      // Every copy kept so far is older than the text just written (writes run one after another).
      void call('drop_chapter_draft', { chapterId, content: known.content }).catch((error: unknown) =>
        console.warn('本机草稿没能移除。', error),
      );
    },

    // The library's own writes tell the store that tamsel.db takes writes again.
    watchStorage: () => undefined,

    async keptChapterTexts(): Promise<KeptText[]> {
      let answer: unknown;
      try {
        answer = await call('chapter_drafts');
      } catch (error) {
        console.warn('本机草稿没能读取。', error);
        return [];
      }
      const texts: KeptText[] = [];
      for (const entry of Array.isArray(answer) ? answer : []) {
        const text = keptTextOf(entry);
        if (!text) continue;
        texts.push(text);
        kept.set(text.chapterId, { content: text.content, folder: Promise.resolve(folderOf(entry)) });
        bases.set(text.chapterId, text.baseUpdatedAt);
      }
      return texts;
    },
  };
}
