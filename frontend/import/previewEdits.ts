// The writer's corrections of a preview before importing it. Each answers a new preview and leaves
// the chapters it does not touch as they were, so the rows that did not change are not redrawn.
import { cutUtf16 } from '../model/text';
import { IMPORT_LIMITS, type ImportPreview, type ImportPreviewChapter } from './manuscript';

export function renameWork(preview: ImportPreview, name: string): ImportPreview {
  return { ...preview, name: cutUtf16(name, IMPORT_LIMITS.workName) };
}

export function renameVolume(preview: ImportPreview, volumeId: string, title: string): ImportPreview {
  return { ...preview, volumes: preview.volumes.map((volume) => (volume.id === volumeId ? { ...volume, title } : volume)) };
}

function changeChapter(
  preview: ImportPreview,
  chapterId: string,
  change: (chapter: ImportPreviewChapter) => ImportPreviewChapter,
): ImportPreview {
  return { ...preview, chapters: preview.chapters.map((chapter) => (chapter.id === chapterId ? change(chapter) : chapter)) };
}

export function setIncluded(preview: ImportPreview, chapterId: string, included: boolean): ImportPreview {
  return changeChapter(preview, chapterId, (chapter) => ({ ...chapter, included }));
}

export function includeAll(preview: ImportPreview): ImportPreview {
  return { ...preview, chapters: preview.chapters.map((chapter) => (chapter.included ? chapter : { ...chapter, included: true })) };
}

/** Only a ticked chapter's title can change. */
export function renameChapter(preview: ImportPreview, chapterId: string, title: string): ImportPreview {
  return changeChapter(preview, chapterId, (chapter) => (chapter.included ? { ...chapter, title } : chapter));
}

/** Moves a ticked chapter into a kept volume, or out of every volume with null. */
export function moveChapter(preview: ImportPreview, chapterId: string, volumeId: string | null): ImportPreview {
  const target = volumeId === null || preview.volumes.some((volume) => volume.id === volumeId) ? volumeId : null;
  return changeChapter(preview, chapterId, (chapter) => (chapter.included ? { ...chapter, volumeId: target } : chapter));
}

/** The nearest ticked chapter before a ticked chapter, or undefined. */
export function mergeTarget(preview: ImportPreview, chapterId: string): ImportPreviewChapter | undefined {
  const index = preview.chapters.findIndex((chapter) => chapter.id === chapterId);
  if (index < 0 || !preview.chapters[index]!.included) return undefined;
  for (let before = index - 1; before >= 0; before -= 1) {
    if (preview.chapters[before]!.included) return preview.chapters[before];
  }
  return undefined;
}

/** The chapter's content joins the end of the nearest ticked chapter before it, which keeps its title and volume. */
export function mergeWithPrevious(preview: ImportPreview, chapterId: string): ImportPreview {
  const target = mergeTarget(preview, chapterId);
  const merged = preview.chapters.find((chapter) => chapter.id === chapterId);
  if (!target || !merged) return preview;
  const chapters = preview.chapters
    .filter((chapter) => chapter !== merged)
    .map((chapter) =>
      chapter === target
        ? { ...chapter, content: chapter.content + merged.content, characterCount: chapter.characterCount + merged.characterCount }
        : chapter,
    );
  return { ...preview, chapters };
}

export interface PreviewTotals {
  ticked: number;
  characters: number;
}

export function previewTotals(preview: ImportPreview): PreviewTotals {
  let ticked = 0;
  let characters = 0;
  for (const chapter of preview.chapters) {
    if (!chapter.included) continue;
    ticked += 1;
    characters += chapter.characterCount;
  }
  return { ticked, characters };
}
