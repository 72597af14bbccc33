import { describe, expect, it, vi } from 'vitest';
import type { SaveOutcome, SettingsExports } from '../export/settingsExports';
import { emptyCreativeData } from '../model/constructors';
import { createTestRepository } from '../testing/testRepository';
import { chapter, novel, seedLibrary, volume } from '../testing/testStore';
import { backUpAllWorks, exportCurrentNovel, exportResultKey, type ExportServices } from './exportRunner';

const saved: SaveOutcome = { status: 'saved', method: 'native' };

function exportsTable() {
  const novelExport = () => vi.fn<SettingsExports['text']>(async () => saved);
  return { text: novelExport(), markdown: novelExport(), word: novelExport(), backup: novelExport(), allWorks: vi.fn<SettingsExports['allWorks']>(async () => saved) };
}

function services(overrides: Partial<ExportServices> = {}) {
  const steps: string[] = [];
  const store = {
    novels: [novel('novel-a', '雪'), novel('novel-b', '雨')],
    currentNovelId: 'novel-a',
    chapters: [chapter('c1', 'novel-a', 0), chapter('stray', 'novel-b', 0), chapter('c2', 'novel-a', 1, 'v1')],
    volumes: [volume('v1', 'novel-a', 0), volume('v9', 'novel-b', 0)],
    structureRevision: 7,
    creativeData: emptyCreativeData('novel-a'),
    flushCreativeData: vi.fn(async () => void steps.push('flush creative data')),
  };
  const exports = exportsTable();
  const repository = createTestRepository();
  const value: ExportServices = {
    flushEditorSave: vi.fn(async () => void steps.push('flush editor')),
    store: () => store,
    repository: async () => repository.repository,
    exports,
    ...overrides,
  };
  return { services: value, exports, store, steps, repository };
}

describe('exporting the current novel', () => {
  it('flushes the editor first and hands over the open novel with its own chapters and volumes', async () => {
    const { services: s, exports, steps } = services();
    s.flushEditorSave = vi.fn(async () => {
      steps.push('flush editor');
      expect(exports.word).not.toHaveBeenCalled();
    });
    await expect(exportCurrentNovel('word', s, 'en')).resolves.toEqual(saved);
    const input = exports.word.mock.calls[0]![0];
    expect(input.novel.id).toBe('novel-a');
    expect(input.chapters.map((entry) => entry.id)).toEqual(['c1', 'c2']);
    expect(input.volumes.map((entry) => entry.id)).toEqual(['v1']);
    expect([input.language, input.structureRevision, input.creativeData.novelId]).toEqual(['en', 7, 'novel-a']);
    expect(steps).toEqual(['flush editor']);
  });

  it('fails with the no-novel text when the current id names no novel, and when the flush fails', async () => {
    const { services: s, store, exports } = services();
    store.currentNovelId = 'gone';
    await expect(exportCurrentNovel('text', s, 'zh-CN')).rejects.toThrow('没有找到当前小说。');
    s.flushEditorSave = async () => {
      throw new Error('保存失败');
    };
    await expect(exportCurrentNovel('text', s, 'zh-CN')).rejects.toThrow('保存失败');
    expect(exports.text).not.toHaveBeenCalled();
  });
});

describe('backing up all works', () => {
  it('flushes both pending saves, then loads every novel from the repository in the library order', async () => {
    const { services: s, exports, steps, repository } = services();
    seedLibrary(repository.storage, {
      novels: [novel('novel-a', '雪'), novel('novel-b', '雨')],
      chapters: [chapter('a1', 'novel-a', 0), chapter('b1', 'novel-b', 0), chapter('b2', 'novel-b', 1, 'vb')],
      volumes: [volume('vb', 'novel-b', 0)],
      structureRevisions: { 'novel-b': 3 },
      currentNovelId: 'novel-b',
      dailyWordGoal: 800,
      writingRecords: [{ id: 'writing-2026-01-05', date: '2026-01-05', words: 12, minutes: 1 }],
      paragraphIndentByNovel: { 'novel-a': true },
      inspirationCards: [{ id: 'inspiration-1', title: '雨夜', content: '钟停了。', createdAt: '2026-01-05T00:00:00.000Z', updatedAt: '2026-01-05T00:00:00.000Z' }],
    });
    await backUpAllWorks(s, 'zh-CN');
    expect(steps).toEqual(['flush editor', 'flush creative data']);
    const input = exports.allWorks.mock.calls[0]![0];
    expect(input.currentNovelId).toBe('novel-b');
    expect(input.novels.map((entry) => [entry.novel.id, entry.chapters.map((c) => c.id), entry.structureRevision])).toEqual([
      ['novel-a', ['a1'], 0],
      ['novel-b', ['b1', 'b2'], 3],
    ]);
    expect(input.novels[1]!.volumes.map((entry) => entry.id)).toEqual(['vb']);
    expect([input.dailyWordGoal, input.monthlyWordGoal, input.writingRecords.length, input.paragraphIndentByNovel]).toEqual([800, 15000, 1, { 'novel-a': true }]);
    expect(input.inspirationCards.map((card) => card.title)).toEqual(['雨夜']);
    expect(repository.callsOf('loadNovel').map((call) => call.args[0])).toEqual(['novel-a', 'novel-b']);
  });

  it('fails with the no-novel text when the stored library holds no novel, and when one novel cannot be read', async () => {
    const { services: s, exports, repository } = services();
    repository.replace('load', async () => null);
    await expect(backUpAllWorks(s, 'zh-CN')).rejects.toThrow('没有找到当前小说。');
    repository.replace('load', async () => ({ ...(await repository.inner.load()), novels: [] }));
    await expect(backUpAllWorks(s, 'zh-CN')).rejects.toThrow('没有找到当前小说。');
    repository.replace('load', () => repository.inner.load());
    seedLibrary(repository.storage, { novels: [novel('novel-a'), novel('novel-b')] });
    repository.failOn('loadNovel', (args) => (args[0] === 'novel-b' ? new Error('读不出来') : undefined));
    await expect(backUpAllWorks(s, 'zh-CN')).rejects.toThrow('读不出来');
    expect(exports.allWorks).not.toHaveBeenCalled();
  });
});

describe('the result line', () => {
  it.each([
    ['text', { status: 'cancelled', method: 'native' }, 'settings.exportCancelled'],
    ['all', { status: 'cancelled', method: 'browser' }, 'settings.exportCancelled'],
    ['word', { status: 'saved', method: 'native' }, 'settings.exportSavedNative'],
    ['all', { status: 'saved', method: 'native' }, 'settings.exportAllSavedNative'],
    ['backup', { status: 'started', method: 'browser' }, 'settings.exportReady'],
    ['all', { status: 'started', method: 'browser' }, 'settings.exportAllReady'],
  ] as const)('%s answered %j shows %s', (kind, outcome, key) => {
    expect(exportResultKey(kind, outcome)).toBe(key);
  });
});
