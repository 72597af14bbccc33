import { afterEach, describe, expect, it } from 'vitest';
import { setCurrentLanguage, type InterfaceLanguage } from '../i18n/language';
import { buildInspirationCard, createNovelRecord } from './constructors';
import { cleanFolderName, defaultChapterTitle, defaultInspirationTitle, importedNovelName, isDuplicateNovelName, uniqueFolderName } from './names';
import type { Novel } from './records';

afterEach(() => setCurrentLanguage('zh-CN'));

const novel = (name: string, folderName = name, id = name): Novel => ({
  id,
  name,
  folderName,
  projectType: 'novel',
  createdAt: '',
  updatedAt: '',
});

function inLanguage<T>(language: InterfaceLanguage, run: () => T): T {
  setCurrentLanguage(language);
  return run();
}

describe('defaultChapterTitle', () => {
  it.each([
    [1, '第一章：未命名'],
    [10, '第十章：未命名'],
    [11, '第十一章：未命名'],
    [19, '第十九章：未命名'],
    [20, '第20章：未命名'],
  ])('%i in Chinese is %s', (n, title) => {
    expect(inLanguage('zh-CN', () => defaultChapterTitle(n))).toBe(title);
  });

  it('English uses digits', () => {
    expect(inLanguage('en', () => defaultChapterTitle(20))).toBe('Chapter 20: Untitled');
    expect(inLanguage('en', () => defaultChapterTitle())).toBe('Chapter 1: Untitled');
  });
});

describe('folder names', () => {
  it.each([
    ['zh-CN', '..My:Novel?..', 'MyNovel'],
    ['zh-CN', '/\\:*?"<>|', '未命名小说'],
    ['en', ' ... ', 'Untitled Novel'],
    ['zh-CN', 'a\u0001b\tc', 'abc'],
    ['zh-CN', `${'字'.repeat(79)}😀尾`, '字'.repeat(79)],
  ] as const)('%s: %j becomes %j', (language, name, folder) => {
    expect(inLanguage(language, () => cleanFolderName(name))).toBe(folder);
  });

  it.each([
    ['zh-CN', [novel('x', 'book')], 'Book（2）'],
    ['zh-CN', [novel('x', 'book'), novel('y', 'Book（2）')], 'Book（3）'],
    ['en', [novel('x', 'BOOK')], 'Book (2)'],
    ['zh-CN', [novel('x', 'other')], 'Book'],
  ] as const)('%s: Book beside %j gets %s', (language, novels, folder) => {
    expect(inLanguage(language, () => uniqueFolderName('Book', novels))).toBe(folder);
  });

  it('leaves the renamed novel itself out', () => {
    expect(uniqueFolderName('Book', [novel('Book', 'book', 'self')], 'self')).toBe('Book');
  });

  it('a new novel gets a unique folder name and no cover', () => {
    const created = createNovelRecord('Book', [novel('x', 'book')]);
    expect(created).toMatchObject({ name: 'Book', folderName: 'Book（2）', projectType: 'novel' });
    expect(created.id).toMatch(/^novel-\d+-[0-9a-z]{0,6}$/);
    expect('coverImage' in created).toBe(false);
  });
});

describe('novel names', () => {
  it('duplicates ignore letter case and the novel left out', () => {
    const novels = [novel('Moon', 'Moon', 'a')];
    expect(isDuplicateNovelName(novels, 'MOON')).toBe(true);
    expect(isDuplicateNovelName(novels, 'MOON', 'a')).toBe(false);
  });

  it.each([
    ['zh-CN', ['X', 'X（导入）'], 'X', 'X（导入 2）'],
    ['zh-CN', ['X'], 'X', 'X（导入）'],
    ['zh-CN', [], '  ', '导入的小说'],
    ['en', ['X', 'X (Imported)', 'X (Imported 2)'], ' X ', 'X (Imported 3)'],
    ['en', [], '', 'Imported novel'],
  ] as const)('%s: beside %j, %j is imported as %s', (language, names, proposed, expected) => {
    expect(inLanguage(language, () => importedNovelName(names.map((name) => novel(name)), proposed))).toBe(expected);
  });
});

describe('inspiration titles', () => {
  it.each([
    ['\n  \r\n  第一行 \n第二行', 'zh-CN', '第一行'],
    ['   ', 'zh-CN', '未命名灵感'],
    ['', 'en', 'Untitled inspiration'],
    ['x'.repeat(130), 'zh-CN', 'x'.repeat(120)],
  ] as const)('%j in %s gives %j', (content, language, title) => {
    expect(defaultInspirationTitle(content, language)).toBe(title);
  });

  it('an edited card keeps its creation time and derives a blank title from the content', () => {
    const card = buildInspirationCard('inspiration-1', '  ', '雨夜\n正文', '2024-01-01T00:00:00.000Z', 'zh-CN');
    expect(card).toMatchObject({ id: 'inspiration-1', title: '雨夜', createdAt: '2024-01-01T00:00:00.000Z' });
    expect(buildInspirationCard('i', '', 'x'.repeat(20001), null).content).toHaveLength(20000);
  });
});
