// The editor keeps the document while the writer types and writes HTML only when it saves: for
// each run of edits, the HTML it saves (and every count it shows) equals what writing the HTML
// after every keystroke gave, and the counts kept block by block equal a count over the whole text.
import type { Editor } from '@tiptap/core';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { countWords } from '../model/text';
import { createTestEditor, FakeLibrary, typeAtEnd } from '../testing/fakeEditorLibrary';
import { AUTOSAVE_DELAY_MS, ChapterEditorSession } from './chapterEditorSession';
import { countManualIndents, manualIndents } from './documentText';
import { EditorBuffer } from './editorBuffer';
import { cleanManualIndents } from './formatting';
import { countBufferWords } from './wordCount';

let editor: Editor;
let library: FakeLibrary;
let session: ChapterEditorSession;

const STORED = '<p>第一章开头。He said hello.</p><p>第二段</p>';

beforeEach(() => {
  vi.useFakeTimers();
  library = new FakeLibrary();
  library.addChapter('a', STORED);
  library.open('a');
  editor = createTestEditor();
  session = new ChapterEditorSession({ editor, library });
  session.attach();
});

afterEach(() => {
  session.detach();
  editor.destroy();
  vi.useRealTimers();
});

const selectText = (text: string) => {
  let range: { from: number; to: number } | null = null;
  editor.state.doc.descendants((node, pos) => {
    const at = node.isText ? (node.text ?? '').indexOf(text) : -1;
    if (range === null && at >= 0) range = { from: pos + at, to: pos + at + text.length };
  });
  if (!range) throw new Error(`no “${text}” in the chapter`);
  editor.commands.setTextSelection(range);
};

const compose = (text: string) => {
  editor.view.dom.dispatchEvent(new Event('compositionstart'));
  typeAtEnd(editor, text);
  editor.view.dom.dispatchEvent(new Event('compositionend'));
  vi.advanceTimersByTime(0);
};

type Step = () => void;
const edits: [string, Step[]][] = [
  ['typing, one key at a time', [...'又写了几个字 and words'].map((key) => () => typeAtEnd(editor, key))],
  ['bold, italic and strikethrough', [
    () => { selectText('开头'); editor.commands.toggleBold(); },
    () => { selectText('hello'); editor.commands.toggleItalic(); },
    () => { selectText('第二'); editor.commands.toggleStrike(); },
    () => typeAtEnd(editor, '尾'),
  ]],
  ['headings and a quote', [
    () => { selectText('第二段'); editor.commands.toggleHeading({ level: 2 }); },
    () => typeAtEnd(editor, '标题'),
    () => { selectText('第一章'); editor.commands.toggleBlockquote(); },
  ]],
  ['lists, a nested item and a divider', [
    () => { selectText('第二段'); editor.commands.toggleBulletList(); },
    () => { editor.commands.splitListItem('listItem'); typeAtEnd(editor, '下一项'); editor.commands.sinkListItem('listItem'); },
    () => editor.commands.setHorizontalRule(),
  ]],
  ['manual indents typed, taken back, typed again and cleaned', [
    () => { selectText('第二段'); editor.commands.insertContentAt(editor.state.selection.from, '\u3000\u3000'); },
    () => typeAtEnd(editor, '尾'),
    () => { const at = manualIndents(editor.state.doc)[0]!.from; editor.commands.deleteRange({ from: at, to: at + 1 }); },
    () => { const at = manualIndents(editor.state.doc)[0]!.from; editor.commands.deleteRange({ from: at, to: at + 1 }); },
    () => { selectText('第一章'); editor.commands.insertContentAt(editor.state.selection.from, '  '); },
    () => { editor.commands.setTextSelection(1); editor.commands.splitBlock(); },
    () => cleanManualIndents(editor),
  ]],
  ['an input-method composition', [() => compose('拼音输入'), () => compose('再来')]],
  ['a hard break and text after it', [() => editor.commands.setHardBreak(), () => typeAtEnd(editor, '换行后')]],
];

describe('HTML written only when it is needed', () => {
  it.each(edits)('%s', (_name, steps) => {
    for (const step of steps) {
      step();
      const everyKey = editor.getHTML();
      const buffer = EditorBuffer.ofDocument('a', editor.state.doc);
      expect(buffer.content).toBe(everyKey);
      expect(countBufferWords(buffer, 'zh-CN')).toBe(countWords(everyKey, 'zh-CN'));
      expect(countBufferWords(buffer, 'en')).toBe(countWords(everyKey, 'en'));
      expect(countManualIndents(editor.state.doc)).toBe(manualIndents(editor.state.doc).length);
    }
    const last = editor.getHTML();
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS);
    expect(library.saves.map((save) => save.html)).toEqual([last]);
  });

  it('text typed and taken back is not saved, as when its HTML was compared on every key', () => {
    typeAtEnd(editor, '多');
    editor.commands.deleteRange({ from: editor.state.doc.content.size - 2, to: editor.state.doc.content.size - 1 });
    expect(editor.getHTML()).toBe(STORED);
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS * 2);
    expect(library.saves).toEqual([]);
  });

  it('after a save, typing back to the saved text saves nothing more', () => {
    typeAtEnd(editor, '甲');
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS);
    typeAtEnd(editor, '乙');
    editor.commands.deleteRange({ from: editor.state.doc.content.size - 2, to: editor.state.doc.content.size - 1 });
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS * 2);
    expect(library.saves.map((save) => save.html)).toEqual([STORED.replace('第二段', '第二段甲')]);
  });
});
