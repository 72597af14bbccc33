// Paragraphs that start with typed spaces while the indent setting is on: how many there are (counted
// after every edit; a keystroke reads one paragraph), whether the notice stands, and cleaning them.
import type { Editor } from '@tiptap/core';
import { useEditorState } from '@tiptap/react';
import { useEffect, useState } from 'react';
import type { ChapterEditorSession } from './chapterEditorSession';
import { countManualIndents } from './documentText';
import { cleanManualIndents } from './formatting';

export interface ManualIndents {
  count: number;
  /** The notice stands: the setting is on, there are some, and the writer has not chosen to keep them. */
  noticeShown: boolean;
  clean: () => void;
  /** Keeps them in this chapter until the chapter or the setting changes. */
  keep: () => void;
}

export function useManualIndents(
  editor: Editor | null,
  session: ChapterEditorSession | null,
  chapterId: string | null,
  paragraphIndent: boolean | null,
): ManualIndents {
  const count =
    useEditorState({
      editor,
      selector: ({ editor: current }) => (current && paragraphIndent ? countManualIndents(current.state.doc) : 0),
    }) ?? 0;
  const [kept, setKept] = useState(false);
  useEffect(() => setKept(false), [chapterId, paragraphIndent]);
  return {
    count,
    noticeShown: paragraphIndent === true && count > 0 && !kept,
    clean: () => {
      if (!editor || session?.isComposing()) return;
      cleanManualIndents(editor);
    },
    keep: () => setKept(true),
  };
}
