import type { Editor } from '@tiptap/core';
import { undo } from '@tiptap/pm/history';
import { afterEach, describe, expect, it } from 'vitest';
import { leadingIndentLength, nextSectionLabel, replacementToHtml } from './documentText';
import {
  applyInlineFormat,
  applyLineHeight,
  applyTextStyle,
  cleanManualIndents,
  clearFormatting,
  currentInlineFormat,
  currentTextStyle,
  historyAvailability,
  insertSection,
} from './formatting';
import { manualIndents } from './documentText';
import { createTestEditor, typeAtEnd } from '../testing/fakeEditorLibrary';

let editor: Editor;
afterEach(() => editor?.destroy());

function open(html: string, selection?: { from: number; to: number }): Editor {
  editor = createTestEditor(html);
  if (selection) editor.commands.setTextSelection(selection);
  return editor;
}

describe('text style', () => {
  it('a large paragraph made a heading loses its size; made body again it is a normal paragraph', () => {
    open('<p data-text-size="large">标题</p>', { from: 2, to: 2 });
    expect(currentTextStyle(editor)).toBe('large');
    applyTextStyle(editor, 'heading1');
    expect(editor.getHTML()).toBe('<h1>标题</h1><p></p>');
    expect(currentTextStyle(editor)).toBe('heading1');
    applyTextStyle(editor, 'normal');
    expect(editor.getHTML()).toBe('<p>标题</p><p></p>');
  });

  it('keeps the line spacing within one block and resets it over several', () => {
    open('<p data-line-height="spacious">甲</p><p data-line-height="compact">乙</p>', { from: 1, to: 1 });
    applyTextStyle(editor, 'heading2');
    expect(editor.getHTML()).toBe('<h2 data-line-height="spacious">甲</h2><p data-line-height="compact">乙</p>');
    editor.commands.selectAll();
    applyTextStyle(editor, 'small');
    expect(editor.getHTML()).toBe('<p data-text-size="small">甲</p><p data-text-size="small">乙</p>');
  });
});

describe('font size and colour', () => {
  it('merges into the mark found, and removes the mark when both are default', () => {
    open('<p><span data-tamsel-format data-font-size="19" data-text-color="red">字</span></p>', { from: 1, to: 2 });
    applyInlineFormat(editor, { textColor: 'default' });
    expect(editor.getHTML()).toBe('<p><span data-tamsel-format="" data-font-size="19">字</span></p>');
    expect(currentInlineFormat(editor)).toEqual({ textSize: '19', textColor: 'default' });
    applyInlineFormat(editor, { textSize: 'default' });
    expect(editor.getHTML()).toBe('<p>字</p>');
  });

  it('sets a colour on plain text', () => {
    open('<p>字字</p>', { from: 1, to: 2 });
    applyInlineFormat(editor, { textColor: 'green' });
    expect(editor.getHTML()).toBe('<p><span data-tamsel-format="" data-text-color="green">字</span>字</p>');
  });
});

describe('line spacing and clearing', () => {
  it('sets the spacing of the heading or paragraph at the selection', () => {
    open('<h3>题</h3><p>文</p>', { from: 1, to: 1 });
    applyLineHeight(editor, 'comfortable');
    editor.commands.setTextSelection(4);
    applyLineHeight(editor, 'relaxed');
    expect(editor.getHTML()).toBe('<h3 data-line-height="comfortable">题</h3><p data-line-height="relaxed">文</p>');
  });

  it('clear formatting leaves plain paragraphs without marks, lists or quotes', () => {
    open('<h2>题</h2><blockquote><p data-text-size="large"><strong>引</strong></p></blockquote><ul><li><p><em>点</em></p></li></ul>');
    editor.commands.selectAll();
    clearFormatting(editor);
    expect(editor.getHTML()).toBe('<p>题</p><p>引</p><p>点</p><p></p>');
  });
});

describe('manual indents', () => {
  it.each([
    ['', 0],
    ['正文', 0],
    [' 一个空格', 0],
    ['  两个空格', 2],
    ['\u3000一个全角空格', 1],
    ['\u3000\u3000两个全角空格', 2],
    ['\t制表符', 1],
    ['\u00A0一个不换行空格', 0],
    ['\u00A0 不换行空格加空格', 2],
    [' \u3000混合', 2],
  ])('leadingIndentLength(%j) is %i', (text, length) => {
    expect(leadingIndentLength(text)).toBe(length);
  });

  it('counts only top-level paragraphs and cleans exactly their indents in one undo step', () => {
    open('<p>\u3000\u3000甲</p><p>\u00A0乙</p><blockquote><p>\u3000\u3000引</p></blockquote><p>\u00A0 丙<br>\u3000丁</p>');
    expect(manualIndents(editor.state.doc)).toHaveLength(2);
    cleanManualIndents(editor);
    expect(editor.getHTML()).toBe('<p>甲</p><p>&nbsp;乙</p><blockquote><p>\u3000\u3000引</p></blockquote><p>丙<br>\u3000丁</p>');
    undo(editor.state, editor.view.dispatch);
    expect(manualIndents(editor.state.doc)).toHaveLength(2);
  });
});

describe('short-story sections', () => {
  it.each([
    [0, 'zh-CN', '一'],
    [2, 'zh-CN', '三'],
    [9, 'zh-CN', '十'],
    [10, 'zh-CN', '11'],
    [0, 'en', '1'],
    [4, 'en', '5'],
  ] as const)('after %i sections the next in %s is %s', (existing, language, label) => {
    expect(nextSectionLabel(existing, language)).toBe(label);
  });

  it('counts section lines in numerals or digits, with 、 or . after them, and inserts a heading', () => {
    open('<h2>一</h2><p>正文里提到一</p><p>第二节</p><p>二、</p><p>一二三四五</p>');
    editor.commands.setTextSelection(editor.state.doc.content.size - 1);
    insertSection(editor, 'zh-CN');
    // 一二三四五 counts as a numeral line too, so three exist and this is the fourth.
    expect(editor.getHTML()).toContain('<h2>四</h2><p></p>');
  });

  it('adds 三 after two section lines, and digits from the eleventh on', () => {
    open('<h2>一</h2><p>故事</p><h2>二、</h2><p>继续</p>');
    editor.commands.setTextSelection(editor.state.doc.content.size - 1);
    insertSection(editor, 'zh-CN');
    expect(editor.getHTML()).toBe('<h2>一</h2><p>故事</p><h2>二、</h2><p>继续</p><h2>三</h2><p></p>');
    const ten = Array.from({ length: 10 }, (_, index) => `<p>${index + 1}.</p>`).join('');
    editor.destroy();
    open(ten);
    editor.commands.setTextSelection(editor.state.doc.content.size - 1);
    insertSection(editor, 'zh-CN');
    expect(editor.getHTML()).toContain('<h2>11</h2>');
  });
});

describe('AI replacements', () => {
  it.each([
    ['one line', '  一句话  ', '<p>一句话</p>'],
    ['paragraphs at blank lines', '甲\n\n\n乙', '<p>甲</p><p>乙</p>'],
    ['line breaks and escaped characters', 'a & b\n"c" <d>', '<p>a &amp; b<br>&quot;c&quot; &lt;d&gt;</p>'],
  ])('%s', (_, text, html) => {
    expect(replacementToHtml(text)).toBe(html);
  });
});

describe('undo and redo availability', () => {
  it("answers what the editor's own undo and redo commands would, step by step", () => {
    open('<p>雨</p>');
    const steps: Array<[string, () => void]> = [
      ['fresh', () => {}],
      ['typed', () => typeAtEnd(editor, '停')],
      ['typed again', () => typeAtEnd(editor, '了')],
      ['undone', () => editor.commands.undo()],
      ['undone to the start', () => editor.commands.undo()],
      ['redone', () => editor.commands.redo()],
      ['typed after redo', () => typeAtEnd(editor, '。')],
      ['formatted', () => editor.chain().selectAll().toggleBold().run()],
      ['loaded without history', () => editor.commands.setContent('<p>新</p>', { emitUpdate: false })],
    ];
    for (const [step, act] of steps) {
      act();
      expect(historyAvailability(editor), step).toEqual({ canUndo: editor.can().undo(), canRedo: editor.can().redo() });
    }
    expect(historyAvailability(editor).canUndo).toBe(true);
  });
});
