// Importing a parsed manuscript as a new work.
import { getInterfaceLanguage } from '../../i18n/language';
import { createChapterRecord, createNovelRecord, defaultParagraphIndent } from '../constructors';
import { makeRecordId, nowIso } from '../ids';
import { defaultChapterTitle, importedNovelName } from '../names';
import { chapterStructureEntries, normalizeChapterOrder } from '../order';
import type { Chapter, Novel, Volume } from '../records';
import { isBlank, plainText, trimWhitespace } from '../text';
import type { StoreContext } from './context';
import { messageOf, storeText } from './messages';
import { settleAll } from './saveQueue';
import type { ImportPreviewInput, LibraryStoreActions } from './state';
import { leaveOpenWork, openWorkState, switchOpenWork } from './workActions';

export const IMPORT_BATCH_SIZE = 8;

interface ImportedWork {
  novel: Novel;
  volumes: Volume[];
  /** In reading order, positions 0 … n-1. */
  chapters: Chapter[];
  firstChapterId: string;
}

function buildImportedWork(preview: ImportPreviewInput, name: string, novels: readonly Novel[]): ImportedWork {
  const time = nowIso();
  const kept = preview.chapters.filter((chapter) => chapter.included && !isBlank(plainText(chapter.content)));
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
    async importNovel(preview) {
      if (!preview.chapters.some((chapter) => chapter.included && !isBlank(plainText(chapter.content)))) {
        throw new Error(storeText.importNothingKept());
      }
      const name = importedNovelName(ctx.get().novels, preview.name);
      await leaveOpenWork(ctx);
      const work = buildImportedWork(preview, name, ctx.get().novels);
      const { novel, volumes, chapters } = work;
      const indent = defaultParagraphIndent();
      const repository = await ctx.repository();

      await repository.saveNovel(novel);
      let revision: number;
      let librarySummaries;
      try {
        for (let start = 0; start < chapters.length; start += IMPORT_BATCH_SIZE) {
          // Every save of a batch settles before the next batch, or the undo, begins.
          await settleAll(chapters.slice(start, start + IMPORT_BATCH_SIZE).map((chapter) => repository.saveChapter(chapter)));
        }
        const saved = await repository.saveNovelStructure({
          novelId: novel.id,
          expectedRevision: 0,
          volumes,
          chapters: chapterStructureEntries(chapters),
        });
        revision = saved.revision;
        await repository.saveParagraphIndent(novel.id, indent);
        librarySummaries = await repository.loadLibrarySummaries(getInterfaceLanguage());
      } catch (error) {
        try {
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
        librarySummaries,
        structureSaveStatus: 'saved',
        saveStatus: 'saved',
        lastSavedAt: now,
      });
      try {
        await settleAll([
          repository.saveCurrentNovelId(novel.id),
          repository.saveCurrentChapterId(work.firstChapterId, novel.id),
        ]);
      } catch {
        // The work is imported and open; which work opens at the next start is a detail.
      }
      return novel.id;
    },
  };
}
