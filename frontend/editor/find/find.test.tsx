// Find and replace over a real editing surface.
import type { Editor } from '@tiptap/core';
import { undo } from '@tiptap/pm/history';
import { act } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { render, type Rendered } from '../../testing/domTesting';
import { createTestEditor } from '../../testing/fakeEditorLibrary';
import { findMatches } from './findMatches';
import { countText } from './findTexts';
import { useFindReplace, type FindReplace } from './useFindReplace';
import { setCurrentLanguage } from '../../i18n/language';

let editor: Editor;
let view: Rendered | undefined;
afterEach(() => {
  view?.unmount();
  view = undefined;
  editor?.destroy();
  setCurrentLanguage('zh-CN');
});

/** A paragraph given as text keeps its runs of spaces, as typed text does. */
function textsOf(html: string, query: string, locale = 'zh-CN'): string[] {
  editor = createTestEditor(html.startsWith('<') ? html : '<p></p>');
  if (!html.startsWith('<')) editor.view.dispatch(editor.state.tr.insertText(html, 1));
  return findMatches(editor.state.doc, query, locale).map((match) => editor.state.doc.textBetween(match.from, match.to, '\n', '\n'));
}

describe('findMatches', () => {
  it.each([
    ['letter case does not matter', '<p>ab AB aB</p>', 'Ab', ['ab', 'AB', 'aB']],
    ['matches never overlap', '<p>aaaa</p>', 'aa', ['aa', 'aa']],
    ['one space finds every space, two adjacent spaces are two matches', 'a  b c', ' ', [' ', ' ', ' ']],
    ['a heading is not searched, a list item and a quote are', '<h2>雨</h2><ul><li><p>雨</p></li></ul><blockquote><p>雨</p></blockquote>', '雨', ['雨', '雨']],
    ['a match never spans two paragraphs', '<p>上</p><p>下</p>', '上下', []],
    ['a hard break is a line feed', '<p>上<br>下</p>', '上\n下', ['上\n下']],
    ['an empty query finds nothing', '<p>文</p>', '', []],
    ['a letter that grows when lower-cased keeps the matches after it in place', '<p>İİ key İ KEY</p>', 'key', ['key', 'KEY']],
    ['a query never matches part of a grown letter', '<p>İ i</p>', 'i', ['i']],
  ])('%s', (_name, html, query, expected) => {
    expect(textsOf(html, query)).toEqual(expected);
  });

  it('counts in both languages', () => {
    expect(countText(-1, 0)).toBe('没有找到');
    expect(countText(1, 5)).toBe('第 2 / 5 处');
    expect(countText(-1, 5)).toBe('共 5 处');
    setCurrentLanguage('en');
    expect([countText(-1, 1), countText(-1, 2), countText(0, 2)]).toEqual(['1 match', '2 matches', '1 / 2']);
  });
});

let find: FindReplace;
let composing = false;

function Harness() {
  find = useFindReplace({ editor, offered: true, preview: false, locale: 'zh-CN', isComposing: () => composing });
  return null;
}

function open(html: string, query: string, replacement: string) {
  editor = createTestEditor(html);
  view = render(<Harness />);
  act(() => find.openAndFocus());
  act(() => find.setQuery(query));
  act(() => find.setReplacement(replacement));
}

describe('the find bar', () => {
  it('previous from no selection goes to the last match, next wraps to the first', () => {
    open('<p>a a a a a</p>', 'a', '');
    act(() => find.previous());
    expect(find.index).toBe(4);
    act(() => find.next());
    expect(find.index).toBe(0);
    expect(editor.state.selection.from).toBe(1);
  });

  it('replace with no match selected takes the first; the index then points at the former second', () => {
    open('<p>猫 猫 狗 猫</p>', '猫', '狸');
    act(() => find.replaceCurrent());
    expect(editor.getHTML()).toBe('<p>狸 猫 狗 猫</p>');
    expect(find.index).toBe(0);
    expect(find.message).toBe('已替换 1 处。');
    act(() => find.replaceCurrent());
    expect(editor.getHTML()).toBe('<p>狸 狸 狗 猫</p>');
  });

  it('replace all with an empty replacement deletes every match in one undoable step', () => {
    open('<p>嗯，好的嗯。</p><p>嗯</p>', '嗯', '');
    act(() => find.replaceAll());
    expect(editor.getHTML()).toBe('<p>，好的。</p><p></p>');
    expect(find.message).toBe('已替换 3 处。');
    undo(editor.state, editor.view.dispatch);
    expect(editor.getHTML()).toBe('<p>嗯，好的嗯。</p><p>嗯</p>');
  });

  it('replace all after a letter that grows when lower-cased replaces exactly the matches', () => {
    open('<p>İİİ Key and KEY</p>', 'key', 'lock');
    act(() => find.replaceAll());
    expect(editor.getHTML()).toBe('<p>İİİ lock and lock</p>');
  });

  it('while a composition is open both replace buttons only say so', () => {
    open('<p>猫</p>', '猫', '狗');
    composing = true;
    act(() => find.replaceAll());
    expect(find.message).toBe('请先完成当前拼音选字，再执行替换。');
    act(() => find.replaceCurrent());
    expect(editor.getHTML()).toBe('<p>猫</p>');
    composing = false;
  });

  it('Ctrl+F opens the bar and focuses its field after a turn', () => {
    vi.useFakeTimers();
    editor = createTestEditor('<p>文</p>');
    view = render(<Harness />);
    const field = document.createElement('input');
    document.body.append(field);
    find.queryField.current = field;
    act(() => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'f', ctrlKey: true, bubbles: true }));
    });
    expect(find.open).toBe(true);
    act(() => {
      vi.runAllTimers();
    });
    expect(document.activeElement).toBe(field);
    field.remove();
    vi.useRealTimers();
  });
});
