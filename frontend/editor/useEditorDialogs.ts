// The pane's own dialogs, one at a time (each is modal over the buttons that open the other): the
// chapter's history, which closes when another chapter opens, and the title ideas, which close when
// another work opens.
import { useEffect, useState } from 'react';

export type EditorDialog = 'history' | 'titleIdeas';

export function useEditorDialogs(chapterId: string | null, novelId: string | undefined) {
  const [open, setOpen] = useState<EditorDialog | null>(null);
  /** Closes `dialog`, and only it. */
  const close = (dialog: EditorDialog) => setOpen((current) => (current === dialog ? null : current));
  useEffect(() => setOpen((current) => (current === 'titleIdeas' ? null : current)), [novelId]);
  useEffect(() => setOpen((current) => (current === 'history' ? null : current)), [chapterId]);
  const show = (dialog: EditorDialog) => setOpen(dialog);
  return { open, show, close };
}
