import { describe, expect, it } from 'vitest';
import type { CreativeData, InspirationCard, Novel } from '../model/records';
import { allWorksBackupJson, novelBackupJson, type AllWorksBackupInput } from './backups';
import { fixtureChapters, fixtureNovel, fixtureVolumes } from './testing/fixtureNovel';

const NOW = new Date('2026-05-07T08:09:10.123Z');
const SECRET = 'sk-live-should-never-leave';

const creativeData: CreativeData = {
  novelId: fixtureNovel.id, outlineText: '## 开端', outline: [], mindMapNodes: [], characters: [], plotCards: [],
  updatedAt: '2026-01-02T00:00:00.000Z',
};

/** Records as storage may hand them over: with fields the library does not define. */
const storedNovel = { ...fixtureNovel, apiKey: SECRET } as Novel;
const storedChapters = fixtureChapters.map((chapter) => ({ ...chapter, desktopSessionToken: SECRET }));

describe('the one-novel backup', () => {
  it('writes its keys and each record’s fields in their order, with two-space indentation', () => {
    const json = novelBackupJson(storedNovel, storedChapters, fixtureVolumes, 7, creativeData, NOW);
    const backup = JSON.parse(json);
    expect(Object.keys(backup)).toEqual([
      'format', 'formatVersion', 'app', 'exportedAt', 'novel', 'volumes', 'structureRevision', 'creativeData', 'chapters',
    ]);
    expect(backup).toMatchObject({
      format: 'tamsel-novel-backup', formatVersion: 2, app: 'Tamsel', exportedAt: '2026-05-07T08:09:10.123Z', structureRevision: 7,
    });
    expect(Object.keys(backup.novel)).toEqual(['id', 'name', 'folderName', 'coverImage', 'projectType', 'createdAt', 'updatedAt']);
    expect(Object.keys(backup.chapters[0])).toEqual([
      'id', 'novelId', 'volumeId', 'position', 'title', 'content', 'summary', 'outline', 'eventCards', 'analysisSignature',
      'analysisUpdatedAt', 'review', 'reviewedAt', 'aiHistory', 'createdAt', 'updatedAt',
    ]);
    expect(backup.chapters.map((chapter: { content: string }) => chapter.content)).toEqual(fixtureChapters.map((c) => c.content));
    // Every volume is listed, the one without chapters too.
    expect(backup.volumes.map((volume: { title: string }) => volume.title)).toEqual(['第一卷 初雪', '空卷', '第二卷 *风* 起']);
    expect(backup.creativeData).toEqual(creativeData);
    expect(json.split('\n')[1]).toBe('  "format": "tamsel-novel-backup",');
    expect(json).not.toContain(SECRET);
  });

  it('writes a missing revision as 0 and no creative data as null', () => {
    const backup = JSON.parse(novelBackupJson(fixtureNovel, [], [], undefined, null, NOW));
    expect(backup.structureRevision).toBe(0);
    expect(backup.creativeData).toBeNull();
  });
});

describe('the all-works backup', () => {
  const input: AllWorksBackupInput = {
    currentNovelId: fixtureNovel.id,
    novels: [
      { novel: storedNovel, chapters: storedChapters, volumes: fixtureVolumes, structureRevision: 3, creativeData },
      { novel: { ...fixtureNovel, id: 'novel-2', name: '短篇' }, chapters: [], volumes: [], structureRevision: -2, creativeData: null },
      { novel: { ...fixtureNovel, id: 'novel-3', name: '旧稿' }, chapters: [], volumes: [], structureRevision: 'x', creativeData: null },
    ],
    writingRecords: [{ id: 'writing-2026-05-07', date: '2026-05-07', words: 1200, minutes: 45 }],
    characters: [{ name: '阿雪', traits: ['冷静'], relationships: [] }],
    dailyWordGoal: 800,
    monthlyWordGoal: 20000,
    proofreadingTermsByNovel: { [fixtureNovel.id]: ['长河'] },
    paragraphIndentByNovel: { [fixtureNovel.id]: true },
    bookshelfPreferences: { pinnedNovelIds: ['novel-2'], sortMode: 'name' },
    inspirationCards: [
      { id: 'inspiration-1', title: '雨夜', content: '车站的钟停在十一点。', createdAt: '2026-05-01T00:00:00.000Z', updatedAt: '2026-05-02T00:00:00.000Z', apiKey: SECRET } as InspirationCard,
    ],
  };
  // What a library also holds: none of it belongs in a file the writer hands around.
  const library = {
    ...input,
    aiConfiguration: { provider: 'custom', baseUrl: `https://user:${SECRET}@ai.example/v1/chat/completions` },
    aiModelMode: 'pro',
  };

  it('writes its keys, the entries of every work and the preferences in their order', () => {
    const backup = JSON.parse(allWorksBackupJson(library as AllWorksBackupInput, NOW));
    expect(Object.keys(backup)).toEqual([
      'format', 'formatVersion', 'app', 'exportedAt', 'currentNovelId', 'novels', 'writingRecords', 'characters', 'writingPreferences',
      'inspirationCards',
    ]);
    expect(backup).toMatchObject({ format: 'tamsel-workspace-backup', formatVersion: 1, app: 'Tamsel', currentNovelId: fixtureNovel.id });
    for (const entry of backup.novels) {
      expect(Object.keys(entry)).toEqual(['novel', 'chapters', 'volumes', 'structureRevision', 'creativeData']);
    }
    expect(backup.novels.map((entry: { structureRevision: number }) => entry.structureRevision)).toEqual([3, 0, 0]);
    expect(backup.novels[0].chapters).toHaveLength(fixtureChapters.length);
    expect(Object.keys(backup.writingPreferences)).toEqual([
      'dailyWordGoal', 'monthlyWordGoal', 'proofreadingTermsByNovel', 'paragraphIndentByNovel', 'bookshelfPreferences',
    ]);
    expect(backup.writingPreferences.bookshelfPreferences).toEqual({ pinnedNovelIds: ['novel-2'], sortMode: 'name' });
    expect(backup.writingRecords).toEqual(input.writingRecords);
    expect(backup.characters).toEqual(input.characters);
    expect(backup.inspirationCards).toEqual([
      { id: 'inspiration-1', title: '雨夜', content: '车站的钟停在十一点。', createdAt: '2026-05-01T00:00:00.000Z', updatedAt: '2026-05-02T00:00:00.000Z' },
    ]);
  });

  it('holds no secret and no AI settings', () => {
    const json = allWorksBackupJson(library as AllWorksBackupInput, NOW);
    expect(json).not.toContain(SECRET);
    expect(json).not.toMatch(/aiConfiguration|aiModelMode|apiKey|desktopSessionToken/);
  });
});
