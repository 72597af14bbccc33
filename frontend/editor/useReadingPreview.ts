// The reading preview: the chapter read-only without the writing tools. The chapter is saved before
// the surface becomes read-only, and the caret comes back where it was when the preview ends.
import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { useRef, useState } from 'react';

export interface ReadingPreview {
  on: boolean;
  toggle: () => Promise<void>;
}

export interface ReadingPreviewInput {
  editor: Editor;
  flushPendingEdits: () => Promise<void>;
  /** Closes the find bar and the proofreading panel. */
  onStart: () => void;
}

export function useReadingPreview({ editor, flushPendingEdits, onStart }: ReadingPreviewInput): ReadingPreview {
  const [on, setOn] = useState(false);
  const remembered = useRef<{ from: number; to: number } | null>(null);

  const start = async () => {
    if (editor.isDestroyed) return;
    const { from, to } = editor.state.selection;
    remembered.current = { from, to };
    try {
      await flushPendingEdits();
    } catch {
      return; // the save status tells why; the preview shows saved text only
    }
    onStart();
    // No update event: leaving edit mode is not an edit.
    editor.setEditable(false, false);
    setOn(true);
  };

  const stop = () => {
    setOn(false);
    if (editor.isDestroyed) return;
    editor.setEditable(true, false);
    requestAnimationFrame(() => {
      if (editor.isDestroyed) return;
      const size = editor.state.doc.content.size;
      const wanted = remembered.current ?? { from: 1, to: 1 };
      const selection = TextSelection.create(editor.state.doc, Math.min(wanted.from, size), Math.min(wanted.to, size));
      editor.view.focus();
      editor.view.dispatch(editor.state.tr.setSelection(selection).scrollIntoView());
    });
  };

  return { on, toggle: () => (on ? Promise.resolve(stop()) : start()) };
}
