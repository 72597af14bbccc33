import { afterEach, describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/core';
import { createTestEditor } from '../../testing/fakeEditorLibrary';

/**
 * What the writer does, as the view reports it: keys typed one transaction each, an input method's
 * composition (its preedit texts in turn, the last one committed), a paste, a pause.
 */
type Input = { type: string } | { compose: string[] } | { paste: string } | { pauseMs: number };

const editors: Editor[] = [];
afterEach(() => {
  for (const editor of editors.splice(0)) editor.destroy();
});

/** Types the inputs into an empty chapter, then undoes until nothing is left: the text after each undo. */
function textsAfterEachUndo(inputs: Input[]): string[] {
  const editor = createTestEditor('');
  editors.push(editor);
  // Each transaction 20 ms after the one before: a steady typist, whom the half-second rule never splits.
  let time = Date.now();
  let compositions = 0;
  const dispatch = (change: (tr: Editor['state']['tr']) => void) => {
    const tr = editor.state.tr;
    change(tr);
    time += 20;
    editor.view.dispatch(tr.setTime(time));
  };
  for (const input of inputs) {
    if ('type' in input) for (const character of input.type) dispatch((tr) => tr.insertText(character));
    else if ('paste' in input) dispatch((tr) => tr.insertText(input.paste).setMeta('paste', true).setMeta('uiEvent', 'paste'));
    else if ('pauseMs' in input) time += input.pauseMs;
    else {
      compositions += 1;
      const id = compositions;
      let from = editor.state.selection.from;
      let shown = '';
      for (const text of input.compose) {
        dispatch((tr) => tr.insertText(text, from, from + shown.length).setMeta('composition', id));
        shown = text;
      }
      from += shown.length;
    }
  }
  const texts: string[] = [];
  for (let guard = 0; guard < 50 && editor.can().undo(); guard += 1) {
    editor.commands.undo();
    texts.push(editor.state.doc.textContent);
  }
  return texts;
}

describe('undo takes back a word or a phrase at a time', () => {
  it.each<[string, Input[], string[]]>([
    ['typed words, each with the space after it', [{ type: 'the lamp burned low' }], ['the lamp burned ', 'the lamp ', 'the ', '']],
    ['punctuation stays with the word before it', [{ type: '他走了，她来了。' }], ['他走了，', '']],
    [
      'each commit of the input method, never its pinyin',
      [{ compose: ['d', 'de', 'deng', '灯'] }, { compose: ['x', 'xia', '下'] }, { compose: ['de', '的'] }, { compose: ['r', 'ren', '人'] }],
      ['灯下的', '灯下', '灯', ''],
    ],
    [
      'a phrase committed at once is one step, its punctuation typed outside the composition with it',
      [{ compose: ['n', 'ni', 'nihao', '你好'] }, { type: '，' }, { compose: ['s', 'shijie', '世界'] }],
      ['你好，', ''],
    ],
    ['typing after a commit is a step of its own', [{ compose: ['y', 'ye', '夜'] }, { type: 'abc' }], ['夜', '']],
    ['a paste is a step of its own', [{ type: 'one' }, { paste: 'two' }, { type: 'three' }], ['onetwo', 'one', '']],
    ['a pause still ends a step inside a word', [{ type: 'lan' }, { pauseMs: 600 }, { type: 'tern' }], ['lan', '']],
  ])('%s', (_, inputs, expected) => {
    expect(textsAfterEachUndo(inputs)).toEqual(expected);
  });
});
