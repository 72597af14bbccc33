import type { Editor } from '@tiptap/core';
import { afterEach, describe, expect, it } from 'vitest';
import { createTestEditor } from '../../testing/fakeEditorLibrary';
import { collectParagraphs } from './collectParagraphs';
import { findLocalIssues } from './localRules';
import { locateIssues, visibleIssues, type LocatedIssue, type ProofreadingIssue } from './proofreadingIssue';

let editor: Editor;
afterEach(() => editor?.destroy());

const found = (texts: string[], protectedWords: string[] = [], language: 'zh-CN' | 'en' = 'zh-CN') =>
  findLocalIssues(texts, protectedWords, language).map((issue) => [issue.paragraph, issue.original, issue.suggestion, issue.offset]);

describe('the local rules', () => {
  it.each([
    ['按装 twice gives two findings at their offsets', ['先按装，再按装。'], [], [[1, '按装', '安装', 1], [1, '按装', '安装', 5]]],
    ['a book term is not a typo, doubled commas still are', ['按装，，好'], ['按装'], [[1, '，，', '，', 2]]],
    ['an ASCII comma between Chinese characters', ['他来了,她走了'], [], [[1, ',', '，', 3]]],
    ['semicolon and colon too', ['一;二:三'], [], [[1, ';', '；', 1], [1, ':', '：', 3]]],
    ['not beside a Latin letter, nor before a space', ['A,中 中, 文 中,'], [], []],
    ['three commas in a row are one finding, four are two', ['甲，，，乙', '甲，，，，乙'], [], [[1, '，，', '，', 1], [2, '，，', '，', 1], [2, '，，', '，', 3]]],
    ['every pair of the table, each paragraph numbered', ['再接再厉', '脍灸人口。。'], [], [[2, '脍灸人口', '脍炙人口', 0], [2, '。。', '。', 4]]],
  ])('%s', (_name, texts, protectedWords, expected) => {
    expect(found(texts, protectedWords)).toEqual(expected);
  });

  it('gives its reasons in the interface language, every finding of high confidence', () => {
    const [chinese] = findLocalIssues(['既使'], [], 'zh-CN');
    const [english] = findLocalIssues(['既使'], [], 'en');
    expect(chinese).toMatchObject({ reason: '常见错别字或成语误写', confidence: 'high', source: 'local' });
    expect(english?.reason).toBe('Common misspelling or mistaken phrase');
  });
});

describe('collectParagraphs', () => {
  it('takes paragraphs at any depth in order, skips headings and blank ones, and knows every position', () => {
    editor = createTestEditor('<h1>标题</h1><p>甲<br>乙</p><p>  </p><ul><li><p>列表</p></li></ul><blockquote><p>引文</p></blockquote>');
    const paragraphs = collectParagraphs(editor.state.doc);
    expect(paragraphs.map((paragraph) => [paragraph.paragraph, paragraph.text])).toEqual([
      [1, '甲\n乙'],
      [2, '列表'],
      [3, '引文'],
    ]);
    const [first] = paragraphs;
    expect(first?.positions.map((position) => editor.state.doc.textBetween(position, position + 1, '', '\n'))).toEqual(['甲', '\n', '乙']);
  });
});

describe('placing findings', () => {
  it('uses the offset, or the next occurrence after the last finding of the same text', () => {
    editor = createTestEditor('<p>错字，错字，错字</p>');
    const paragraphs = collectParagraphs(editor.state.doc);
    const ai = (original: string): ProofreadingIssue => ({ paragraph: 1, original, suggestion: 'x', reason: '', confidence: 'medium', source: 'ai' });
    const located = locateIssues(paragraphs, [ai('错字'), ai('错字'), { ...ai('字'), offset: 7 }, ai('没有'), { ...ai('错字'), paragraph: 9 }]);
    expect(located.map((issue) => [issue.from, issue.to, issue.id])).toEqual([
      [1, 3, 'ai-1-1-3-0'],
      [4, 6, 'ai-1-4-6-1'],
      [8, 9, 'ai-1-8-9-2'],
    ]);
  });

  it('shows one finding per range, the AI one over the local one, none that is ignored, in text order', () => {
    const issue = (source: 'local' | 'ai', from: number, original: string): LocatedIssue => ({
      paragraph: 1, original, suggestion: 's', reason: '', confidence: 'high', source, from, to: from + original.length, id: `${source}-${from}`,
    });
    const shown = visibleIssues([issue('local', 5, 'ab'), issue('local', 1, 'cd'), issue('local', 9, 'ef')], [issue('ai', 5, 'ab')], new Set(['1:9:ef:s']));
    expect(shown.map((entry) => entry.id)).toEqual(['local-1', 'ai-5']);
  });
});
