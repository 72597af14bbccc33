// Which chapters an export writes, and under which volume headings.
import type { Chapter, Volume } from '../model/records';
import { sortChapters, sortVolumes } from '../model/order';

export interface ExportSection {
  /** null for the unfiled chapters. */
  volume: Volume | null;
  chapters: Chapter[];
}

/**
 * Without volumes, one unnamed section of the chapters in the order given. With volumes, the
 * unfiled chapters (a volume id the novel no longer has counts as unfiled), then each volume in
 * order that has chapters; sections without chapters are left out.
 */
export function exportSections(chapters: readonly Chapter[], volumes: readonly Volume[]): ExportSection[] {
  if (volumes.length === 0) return [{ volume: null, chapters: [...chapters] }];
  const known = new Set(volumes.map((volume) => volume.id));
  const sorted = sortChapters(chapters);
  const sections: ExportSection[] = [
    { volume: null, chapters: sorted.filter((chapter) => !known.has(chapter.volumeId ?? '')) },
    ...sortVolumes(volumes).map((volume) => ({
      volume,
      chapters: sorted.filter((chapter) => chapter.volumeId === volume.id),
    })),
  ];
  return sections.filter((section) => section.chapters.length > 0);
}
