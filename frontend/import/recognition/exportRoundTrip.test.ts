// A work exported as plain text or Markdown and imported again comes back as itself: its name, its
// volumes, each chapter under its title in its volume, and the paragraphs the writer typed.
import { describe, expect, it } from 'vitest';
import { novelMarkdown } from '../../export/markdownExport';
import { novelPlainText } from '../../export/plainTextExport';
import type { InterfaceLanguage } from '../../i18n/language';
import type { Chapter, Volume } from '../../model/records';
import { testChapter, testNovel } from '../../testing/testRecords';
import type { ImportPreview } from '../manuscript';
import { fileOf } from '../fixtures/previewShape';
import { parseManuscriptFile } from '../parseManuscriptFile';
import { contentText } from '../previewText';

const TIME = '2026-01-01T00:00:00.000Z';
const novel = testNovel('novel-r', '长河落日');
const volume = (id: string, title: string, position: number): Volume => ({ id, novelId: novel.id, title, position, createdAt: TIME, updatedAt: TIME });
const chapter = (title: string, volumeId: string | null, position: number, paragraphs: string[]): Chapter =>
  testChapter(`chapter-${position}`, title, volumeId, position, paragraphs.map((text) => `<p>${text}</p>`).join(''), novel.id);

// Titles that read as headings and titles that do not; a paragraph that reads like a heading; a
// line break inside a paragraph; marks the plain text drops.
const volumes = [volume('v1', '上部 风起', 0), volume('v2', '下部', 1)];
const chapters = [
  chapter('楔子', null, 0, ['那年的雪下得很早。']),
  chapter('第一章 出凉州', 'v1', 1, ['他从凉州来，一路向东。', '第二章', '城门外站着一个<strong>人</strong>。']),
  chapter('雨夜', 'v1', 2, ['灯下看图。<br>窗外雨声不断。', '“你来了？”她问。']),
  chapter('尾声：归来', 'v2', 3, ['山高水长，后会有期。']),
];

function book(preview: ImportPreview) {
  const volumeOf = (id: string | null) => preview.volumes.find((entry) => entry.id === id)?.title ?? null;
  return {
    name: preview.name,
    volumes: preview.volumes.map((entry) => entry.title),
    chapters: preview.chapters.map((entry) => [entry.title, volumeOf(entry.volumeId), [...entry.content.matchAll(/<p>(.*?)<\/p>/g)].map((match) => contentText(match[1]!))]),
  };
}

const EXPECTED = {
  name: '长河落日',
  volumes: ['上部 风起', '下部'],
  chapters: [
    ['楔子', null, ['那年的雪下得很早。']],
    ['第一章 出凉州', '上部 风起', ['他从凉州来，一路向东。', '第二章', '城门外站着一个人。']],
    ['雨夜', '上部 风起', ['灯下看图。\n窗外雨声不断。', '“你来了？”她问。']],
    ['尾声：归来', '下部', ['山高水长，后会有期。']],
  ],
};

const textFile = (name: string, text: string) => fileOf(name, new TextEncoder().encode(text));

describe.each(['zh-CN', 'en'] as InterfaceLanguage[])('a work exported in %s and imported again', (language) => {
  const importLanguage = language === 'en' ? 'en' : 'zh';

  it('from plain text', async () => {
    const text = novelPlainText(novel, chapters, volumes, language);
    const preview = await parseManuscriptFile(textFile('长河落日.txt', text), importLanguage);
    expect(book(preview)).toEqual(EXPECTED);
    expect(preview.chapters.every((entry) => entry.kind === 'chapter')).toBe(true);
  });

  it('from Markdown, keeping its marks', async () => {
    const markdown = novelMarkdown(novel, chapters, volumes, language);
    const preview = await parseManuscriptFile(textFile('长河落日.md', markdown), importLanguage);
    expect(book(preview)).toEqual(EXPECTED);
    expect(preview.chapters[1]!.content).toContain('<strong>人</strong>');
  });
});
