// The proofreading underlines: one decoration set that the editor moves along with every edit and that
// is replaced as a whole only when a new list of findings is set.
import { Extension } from '@tiptap/core';
import type { Transaction } from '@tiptap/pm/state';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import type { LocatedIssue } from './proofreadingIssue';

const PROOFREADING_NAME = 'tamselProofreading';
const proofreadingKey = new PluginKey<DecorationSet>(PROOFREADING_NAME);

interface UnderlineSpec {
  id: string;
}

function underlines(state: EditorState, issues: readonly LocatedIssue[]): DecorationSet {
  const size = state.doc.content.size;
  const decorations = issues
    .filter((issue) => issue.from >= 0 && issue.from < issue.to && issue.to <= size)
    .map((issue) =>
      Decoration.inline(
        issue.from,
        issue.to,
        {
          class: issue.confidence === 'high' ? 'proofreading-error' : 'proofreading-warning',
          'data-proofreading-id': issue.id,
          title: `${issue.original} → ${issue.suggestion}`,
        },
        { id: issue.id } satisfies UnderlineSpec,
      ),
    );
  return DecorationSet.create(state.doc, decorations);
}

/** Puts these findings in place of the underlines shown (no undo step). */
export function setUnderlines(tr: Transaction, issues: readonly LocatedIssue[]): Transaction {
  return tr.setMeta(proofreadingKey, issues).setMeta('addToHistory', false);
}

export interface ProofreadingStorage {
  /** Told of a click on an underline, with the finding's id; the editor's proofreading sets it. */
  onUnderlineClick: (id: string) => void;
  /** Told of Escape in the text; answers whether it closed something (the panel). */
  onEscape: () => boolean;
}

export function proofreadingStorage(editor: { storage: unknown }): ProofreadingStorage | undefined {
  return (editor.storage as Record<string, ProofreadingStorage | undefined>)[PROOFREADING_NAME];
}

export const tamselProofreading = Extension.create<Record<string, never>, ProofreadingStorage>({
  name: PROOFREADING_NAME,

  addStorage() {
    return { onUnderlineClick: () => {}, onEscape: () => false };
  },

  addKeyboardShortcuts() {
    return { Escape: () => this.storage.onEscape() };
  },

  addProseMirrorPlugins() {
    const storage = this.storage;
    return [
      new Plugin<DecorationSet>({
        key: proofreadingKey,
        state: {
          init: () => DecorationSet.empty,
          apply(tr, set, _old, state) {
            const issues = tr.getMeta(proofreadingKey) as readonly LocatedIssue[] | undefined;
            if (issues) return underlines(state, issues);
            return tr.docChanged ? set.map(tr.mapping, tr.doc) : set;
          },
        },
        props: {
          decorations: (state) => proofreadingKey.getState(state),
          handleClick(_view, _pos, event) {
            const target = event.target instanceof Element ? event.target.closest('[data-proofreading-id]') : null;
            const id = target?.getAttribute('data-proofreading-id');
            if (id) storage.onUnderlineClick(id);
            // The click still places the caret.
            return false;
          },
        },
      }),
    ];
  },
});
