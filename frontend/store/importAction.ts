// Importing a parsed manuscript as a new work.
import { FIRST_STRUCTURE_REVISION } from '../storage/repository';
import { createChapterRecord, createNovelRecord, defaultParagraphIndent } from '../model/constructors';
import { makeRecordId, nowIso } from '../model/ids';
import { defaultChapterTitle, importedNovelName } from '../model/names';
import { normalizeChapterOrder } from '../model/order';
import type { Chapter, Novel, Volume } from '../model/records';
import { hasText, trimWhitespace } from '../model/text';
import type { StoreContext } from './context';
import { messageOf, storeText } from './messages';
import { settleAll } from '../model/async';
import type { ImportPreviewInput, LibraryStoreActions } from './state';
import { loadSummariesInBackground } from './summaries';
import { leaveOpenWork, openWorkState, switchOpenWork } from './workActions';

interface ImportedWork {
  novel: Novel;
  volumes: Volume[];
  /** In reading order, positions 0 … n-1. */
  chapters: Chapter[];
  firstChapterId: string;
}

function buildImportedWork(preview: ImportPreviewInput, name: string, novels: readonly Novel[]): ImportedWork {
  const time = nowIso();
  const kept = preview.chapters.filter((chapter) => chapter.included && hasText(chapter.content));
  const novel: Novel = { ...createNovelRecord(name, novels, 'novel'), createdAt: time, updatedAt: time };
  const newVolumeIds = new Map<string, string>();
  const volumes: Volume[] = preview.volumes
    .filter((volume) => kept.some((chapter) => chapter.volumeId === volume.id))
    .map((volume, place) => {
      const id = makeRecordId('volume');
      newVolumeIds.set(volume.id, id);
      const title = trimWhitespace(String(volume.title ?? ''));
      return {
        id,
        novelId: novel.id,
        title: title === '' ? `${storeText.importedVolumeWord()} ${place + 1}` : title,
        position: place,
        createdAt: time,
        updatedAt: time,
      };
    });
  const inPreviewOrder = kept.map((chapter, index): Chapter => {
    const title = trimWhitespace(String(chapter.title ?? ''));
    const volumeId = chapter.volumeId === null ? null : (newVolumeIds.get(chapter.volumeId) ?? null);
    return {
      ...createChapterRecord(title === '' ? defaultChapterTitle(index + 1) : title, novel.id, volumeId, index),
      content: chapter.content,
      createdAt: time,
      updatedAt: time,
    };
  });
  return {
    novel,
    volumes,
    chapters: normalizeChapterOrder(inPreviewOrder, volumes),
    firstChapterId: inPreviewOrder[0]?.id ?? '',
  };
}

export function importAction(ctx: StoreContext): Pick<LibraryStoreActions, 'importNovel'> {
  return {
    async importNovel(preview, onProgress) {
      if (!preview.chapters.some((chapter) => chapter.included && hasText(chapter.content))) {
        throw new Error(storeText.importNothingKept());
      }
      const name = importedNovelName(ctx.get().novels, preview.name);
      await leaveOpenWork(ctx);
      const work = buildImportedWork(preview, name, ctx.get().novels);
      const { novel, volumes, chapters } = work;
      const indent = defaultParagraphIndent();
      const repository = await ctx.repository();

      let revision: number;
      try {
        const saved = await repository.saveNovel(novel, { volumes, chapters, paragraphIndent: indent, onProgress });
        revision = saved?.revision ?? FIRST_STRUCTURE_REVISION;
      } catch (error) {
        try {
          // Whatever part of the work a repository that stores it piece by piece had stored.
          await repository.deleteNovel(novel);
        } catch (undoError) {
          console.warn('导入失败后无法移除未完成的作品。', undoError);
          // What was saved stays stored: the shelf shows it, so the writer can see and delete it.
          ctx.set({ novels: [...ctx.get().novels, novel] });
          throw new Error(storeText.importNotUndone(messageOf(error), novel.name));
        }
        throw error;
      }

      const now = nowIso();
      switchOpenWork(ctx, {
        ...openWorkState(novel.id, { chapters, volumes, currentChapterId: work.firstChapterId }, null, revision),
        novels: [...ctx.get().novels, novel],
        paragraphIndentByNovel: { ...ctx.get().paragraphIndentByNovel, [novel.id]: indent },
        structureSaveStatus: 'saved',
        saveStatus: 'saved',
        lastSavedAt: now,
      });
      // Only the bookshelf shows the summaries, and it closes now: they follow once the new work's
      // chapters are counted, without holding up its opening.
      loadSummariesInBackground(ctx);
      // The work is imported and open: which work opens at the next start is a detail the dialog
      // does not wait for (each write is a commit of its own, behind the import's).
      settleAll([
        repository.saveCurrentNovelId(novel.id),
        repository.saveCurrentChapterId(work.firstChapterId, novel.id),
      ]).catch((error: unknown) => console.warn('导入的作品没能记为下次打开的作品。', error));
      return novel.id;
    },
  };
}
