// Undo takes back about a word at a time, as native editors do: each input-method commit, or a run
// of typed characters with the punctuation and spaces that follow it. The history's own grouping by
// a pause (half a second) and by place still holds; this only starts a new group where a new word
// begins, which a steady typist's half-second rule never does (one undo took back minutes of typing).
import { Extension } from '@tiptap/core';
import { closeHistory, isHistoryTransaction } from '@tiptap/pm/history';
import { Plugin, PluginKey, type Transaction } from '@tiptap/pm/state';
import { ReplaceStep } from '@tiptap/pm/transform';

/** What the last typing left: its composition (0 outside one) and whether it ended a word. */
interface LastTyping {
  composition: number;
  endedWord: boolean;
}

interface Typed {
  text: string;
  /** The input method's composition the text belongs to (the view numbers them), 0 outside one. */
  composition: number;
  /** Pasted or dropped: a step of its own. */
  inserted: boolean;
}

const WORD_END = /[\p{P}\p{S}\p{Z}\s]/u;
const endsWord = (character: string | undefined) => character !== undefined && WORD_END.test(character);

const undoGroupsKey = new PluginKey<LastTyping>('undoGroups');

/** The text a transaction put in (blocks split count as a line feed); null for a deletion or another change. */
function typedBy(tr: Transaction): Typed | null {
  if (!tr.docChanged || tr.getMeta('addToHistory') === false || isHistoryTransaction(tr)) return null;
  let text = '';
  for (const step of tr.steps) {
    if (!(step instanceof ReplaceStep)) return null;
    const { content } = step.slice;
    text += content.textBetween(0, content.size, '\n', '\n');
  }
  if (text === '') return null;
  const uiEvent = tr.getMeta('uiEvent');
  return { text, composition: Number(tr.getMeta('composition') ?? 0) || 0, inserted: uiEvent === 'paste' || uiEvent === 'drop' };
}

/** Whether the typed text begins a new undo step after what `last` typed. */
function beginsNewStep(last: LastTyping, typed: Typed): boolean {
  if (typed.inserted) return true;
  // A composition is one step however long it stays open: its pinyin never comes back on its own.
  if (typed.composition !== 0 && typed.composition === last.composition) return false;
  // Punctuation and spaces stay with the word before them.
  if (endsWord(typed.text[0])) return false;
  return typed.composition !== last.composition || last.endedWord;
}

export const undoGroups = Extension.create({
  name: 'undoGroups',

  addProseMirrorPlugins() {
    return [
      new Plugin<LastTyping>({
        key: undoGroupsKey,
        state: {
          init: () => ({ composition: 0, endedWord: true }),
          apply: (tr, last) => {
            const typed = typedBy(tr);
            if (!typed) return last;
            return { composition: typed.composition, endedWord: typed.inserted || endsWord([...typed.text].at(-1)) };
          },
        },
      }),
    ];
  },

  // The history reads its grouping from the transaction itself, so the step is closed on the way in.
  dispatchTransaction({ transaction, next }) {
    const typed = typedBy(transaction);
    const last = undoGroupsKey.getState(this.editor.state);
    if (typed && last && beginsNewStep(last, typed)) closeHistory(transaction);
    next(transaction);
  },
});
