// The pane's editing session between the surface and the library store: made once the editor is there
// (again for another signed-in writer), with the caret put in the text as the desk opens.
import type { Editor } from '@tiptap/core';
import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from 'react';
import { stagePendingDraft } from '../store';
import { ChapterEditorSession, type KnownText, type SessionSnapshot, type StagedDraft } from './chapterEditorSession';
import { storeEditorLibrary } from './libraryBinding';

const emptySnapshot: SessionSnapshot = { composing: false, loadCount: 0 };
const noSubscription = () => () => {};

export interface ChapterEditorSessionInput {
  editor: Editor | null;
  /** The signed-in cloud writer, whose unsynchronised text is kept on the device; null keeps none. */
  userId: string | null;
  createdFrom: KnownText | undefined;
  onWritingActivity: (() => void) | undefined;
}

export function useChapterEditorSession({ editor, userId, createdFrom, onWritingActivity }: ChapterEditorSessionInput) {
  const activityRef = useRef(onWritingActivity);
  activityRef.current = onWritingActivity;
  const [session, setSession] = useState<ChapterEditorSession | null>(null);
  /** The element the text scrolls in, which keeps the writer's place. */
  const scrollAreaRef = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (!editor) return undefined;
    const stageDraft = userId ? (draft: StagedDraft) => void stagePendingDraft({ ...draft, userId }) : undefined;
    const created = new ChapterEditorSession({
      editor,
      library: storeEditorLibrary,
      onWritingActivity: () => activityRef.current?.(),
      stageDraft,
      createdFrom,
      scrollArea: () => scrollAreaRef.current,
    });
    created.attach();
    setSession(created);
    return () => created.detach();
  }, [editor, userId, createdFrom]);
  // The desk opens with the caret in the text, unless a dialog or a control has the keyboard by then.
  useEffect(() => {
    if (!editor || !session) return undefined;
    const frame = requestAnimationFrame(() => {
      const active = document.activeElement;
      const keyboardFree = active === null || active === document.body;
      if (!editor.isDestroyed && keyboardFree && !document.querySelector('[aria-modal="true"]')) editor.view.focus();
    });
    return () => cancelAnimationFrame(frame);
  }, [editor, session]);
  const snapshot = useSyncExternalStore(session?.subscribe ?? noSubscription, session?.getSnapshot ?? (() => emptySnapshot));
  return { session, snapshot, scrollAreaRef };
}
