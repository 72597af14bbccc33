// The settings dialog's export table: each entry offers its own file name in the save dialog and
// writes the export the feature defines.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { emptyCreativeData } from '../model/constructors';
import { installSaveHost, removeSaveHost } from '../testing/fakeSaveHost';
import { settingsExports, type NovelExportInput } from './settingsExports';
import { fixtureChapters, fixtureNovel, fixtureVolumes } from './testing/fixtureNovel';

const golden = (name: string) => readFileSync(path.join(__dirname, 'testing', 'golden', name));
const DATE = String.raw`\d{4}-\d{2}-\d{2}`;

const input: NovelExportInput = {
  novel: fixtureNovel,
  chapters: fixtureChapters,
  volumes: fixtureVolumes,
  language: 'zh-CN',
  structureRevision: 4,
  creativeData: emptyCreativeData(fixtureNovel.id),
};

afterEach(removeSaveHost);

describe('the settings export table', () => {
  it.each([
    ['text', new RegExp(`^长河记-全文-${DATE}\\.txt$`), (bytes: Buffer) => expect(bytes.equals(golden('fixture-novel.txt'))).toBe(true)],
    ['markdown', new RegExp(`^长河记-全文-${DATE}\\.md$`), (bytes: Buffer) => expect(bytes.equals(golden('fixture-novel.md'))).toBe(true)],
    ['word', new RegExp(`^长河记-全文-${DATE}\\.docx$`), (bytes: Buffer) => {
      // A ZIP package holding the document part (what is in it, other tests read).
      expect([bytes.subarray(0, 2).toString('latin1'), bytes.includes('word/document.xml')]).toEqual(['PK', true]);
    }],
    ['backup', new RegExp(`^长河记-塔姆塞备份-${DATE}\\.json$`), (bytes: Buffer) => {
      const backup = JSON.parse(bytes.toString('utf8'));
      expect([backup.format, backup.novel.id, backup.structureRevision, backup.chapters.length]).toEqual(['tamsel-novel-backup', fixtureNovel.id, 4, 5]);
    }],
  ] as const)('%s writes its file under its own name where the writer chose', async (kind, name, check) => {
    const { written } = installSaveHost((proposed) => `/home/w/${proposed}`);
    await expect(settingsExports[kind](input)).resolves.toEqual({ status: 'saved', method: 'native' });
    expect(written).toHaveLength(1);
    expect(written[0]!.proposedName).toMatch(name);
    await check(written[0]!.bytes);
  });

  it('backs up every work in one file', async () => {
    const { written } = installSaveHost((proposed) => `/home/w/${proposed}`);
    const outcome = await settingsExports.allWorks({
      currentNovelId: fixtureNovel.id,
      novels: [{ novel: fixtureNovel, chapters: fixtureChapters, volumes: fixtureVolumes, structureRevision: 4, creativeData: null }],
      writingRecords: [],
      characters: [],
      dailyWordGoal: 500,
      monthlyWordGoal: 15000,
      proofreadingTermsByNovel: {},
      paragraphIndentByNovel: {},
      bookshelfPreferences: { pinnedNovelIds: [], sortMode: 'name' },
      inspirationCards: [],
    });
    expect(outcome).toEqual({ status: 'saved', method: 'native' });
    expect(written[0]!.proposedName).toMatch(new RegExp(`^塔姆塞-全部作品备份-${DATE}\\.json$`));
    const backup = JSON.parse(written[0]!.bytes.toString('utf8'));
    expect([backup.format, backup.novels[0].chapters.length]).toEqual(['tamsel-workspace-backup', 5]);
  });

  it('writes nothing when the writer cancels the save dialog', async () => {
    const { written } = installSaveHost(() => null);
    await expect(settingsExports.word(input)).resolves.toEqual({ status: 'cancelled', method: 'native' });
    expect(written).toEqual([]);
  });
});
