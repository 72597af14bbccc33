// The export tests' novel: volumes (one of them empty), lists, a quote of two paragraphs, marks,
// a heading, a link, `&nbsp;` and text colours. The end-to-end test seeds the same JSON into the
// real app, so both compare their files with the same golden ones.
import type { Chapter, Novel, Volume } from '../../library/records';
import fixture from './fixtureNovel.json';

const TIME = '2026-01-01T00:00:00.000Z';

export const fixtureNovel: Novel = { ...fixture.novel, projectType: 'novel', createdAt: TIME, updatedAt: TIME };

export const fixtureVolumes: Volume[] = fixture.volumes.map((volume) => ({
  ...volume,
  novelId: fixtureNovel.id,
  createdAt: TIME,
  updatedAt: TIME,
}));

export const fixtureChapters: Chapter[] = fixture.chapters.map((chapter) => ({
  ...chapter,
  novelId: fixtureNovel.id,
  summary: '',
  outline: [],
  eventCards: [],
  analysisSignature: '',
  analysisUpdatedAt: null,
  review: null,
  reviewedAt: null,
  aiHistory: [],
  createdAt: TIME,
  updatedAt: TIME,
}));
