// Records for the bookshelf and directory tests.
import { createChapterRecord } from '../model/constructors';
import type { Chapter, Novel } from '../model/records';

export function testNovel(id: string, name: string, extra: Partial<Novel> = {}): Novel {
  return {
    id,
    name,
    folderName: name,
    projectType: 'novel',
    coverImage: null,
    createdAt: '2024-01-01T00:00:00.000Z',
    updatedAt: '2024-01-01T00:00:00.000Z',
    ...extra,
  };
}

export function testChapter(id: string, title: string, volumeId: string | null, position: number, content = '', novelId = 'novel-a'): Chapter {
  return { ...createChapterRecord(title, novelId, volumeId, position), id, content };
}
