// The export tests' novel: volumes (one of them empty), lists, a quote of two paragraphs, marks,
// a heading, a link, `&nbsp;` and text colours. The end-to-end test seeds the same JSON into the
// real app, so both compare their files with the same golden ones.
import type { Volume } from '../../model/records';
import { testChapter, testNovel } from '../../testing/testRecords';
import fixture from './fixtureNovel.json';

const TIME = '2026-01-01T00:00:00.000Z';

export const fixtureNovel = testNovel(fixture.novel.id, fixture.novel.name);

export const fixtureVolumes: Volume[] = fixture.volumes.map((volume) => ({
  ...volume,
  novelId: fixtureNovel.id,
  createdAt: TIME,
  updatedAt: TIME,
}));

export const fixtureChapters = fixture.chapters.map((chapter) =>
  testChapter(chapter.id, chapter.title, chapter.volumeId, chapter.position, chapter.content, fixtureNovel.id),
);
