import { describe, expect, it } from 'vitest';
import type { ImportPreview } from './manuscript';
import {
  includeAll,
  mergeTarget,
  mergeWithPrevious,
  moveChapter,
  previewTotals,
  renameChapter,
  renameWork,
  setIncluded,
} from './previewEdits';

function preview(): ImportPreview {
  const chapter = (n: number, volumeId: string | null = null) => ({
    id: `import-chapter-${n}`,
    title: `第${n}章`,
    content: `<p>${n}</p>`,
    volumeId,
    included: true,
    characterCount: 10 * n,
    kind: 'chapter' as const,
  });
  return {
    name: '长夜',
    sourceFileName: '长夜.txt',
    format: 'txt',
    volumes: [{ id: 'import-volume-2', title: '上卷', position: 0 }],
    chapters: [chapter(1), chapter(2), chapter(3, 'import-volume-2'), chapter(4)],
    warnings: [],
    author: null,
    joinedWrappedLines: false,
    wrappedLinesFound: false,
  };
}

describe('editing the preview', () => {
  it('merges the third chapter into the first when the second is unticked', () => {
    const edited = mergeWithPrevious(setIncluded(preview(), 'import-chapter-2', false), 'import-chapter-3');
    expect(edited.chapters.map(({ id, title, content, characterCount, volumeId }) => [id, title, content, characterCount, volumeId])).toEqual([
      ['import-chapter-1', '第1章', '<p>1</p><p>3</p>', 40, null],
      ['import-chapter-2', '第2章', '<p>2</p>', 20, null],
      ['import-chapter-4', '第4章', '<p>4</p>', 40, null],
    ]);
  });

  it('merging does nothing without a ticked chapter before, or for an unticked chapter', () => {
    const first = setIncluded(preview(), 'import-chapter-1', false);
    expect(mergeWithPrevious(first, 'import-chapter-2')).toBe(first);
    expect(mergeTarget(first, 'import-chapter-1')).toBeUndefined();
    expect(mergeWithPrevious(first, 'import-chapter-1')).toBe(first);
  });

  it('renames and moves only ticked chapters, and only into kept volumes', () => {
    let edited = setIncluded(preview(), 'import-chapter-2', false);
    edited = renameChapter(edited, 'import-chapter-2', '改');
    edited = moveChapter(edited, 'import-chapter-2', 'import-volume-2');
    expect(edited.chapters[1]).toMatchObject({ title: '第2章', volumeId: null });
    edited = moveChapter(renameChapter(edited, 'import-chapter-1', ''), 'import-chapter-1', 'import-volume-2');
    expect(edited.chapters[0]).toMatchObject({ title: '', volumeId: 'import-volume-2' });
    expect(moveChapter(edited, 'import-chapter-3', 'import-volume-9').chapters[2]?.volumeId).toBeNull();
    expect(moveChapter(edited, 'import-chapter-3', null).chapters[2]?.volumeId).toBeNull();
  });

  it('select all ticks every chapter; the totals count ticked chapters only', () => {
    const edited = setIncluded(setIncluded(preview(), 'import-chapter-1', false), 'import-chapter-4', false);
    expect(previewTotals(edited)).toEqual({ ticked: 2, characters: 50 });
    expect(previewTotals(includeAll(edited))).toEqual({ ticked: 4, characters: 100 });
  });

  it('cuts the work name at 100 characters', () => {
    expect(renameWork(preview(), '名'.repeat(120)).name).toBe('名'.repeat(100));
  });
});
