// What the autosave and the draft staging wait on: the open chapter's unsaved text.
import type { Chapter } from '../../model/records';
import type { EditorBuffer } from '../editorBuffer';

/** The open chapter's record and the unsaved text of it. */
export interface PendingText {
  record: Chapter;
  text: EditorBuffer;
}

/** The same text over the same stored record: a delay that follows it keeps running. */
export function samePendingText(next: PendingText, current: PendingText): boolean {
  return next.record === current.record && next.text.sameText(current.text);
}
