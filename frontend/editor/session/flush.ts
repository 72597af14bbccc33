// Flushing: the surface's text is saved now, before the page acts on the stored text (switching
// chapters, restoring a version, exporting, the reading preview, signing out); it resolves once the
// store has it.
import type { Chapter } from '../../model/records';
import { EditorBuffer } from '../editorBuffer';
import type { SavingParts } from './savingParts';
import { FLUSH_PASSES } from './sessionTypes';

/** Saves the surface's text now; resolves when the store has it (or at once when nothing changed). */
export async function flushEdits(parts: SavingParts): Promise<void> {
  const { library } = parts;
  const chapterId = library.getCurrentChapterId();
  if (!chapterId) return;
  // Lets the composition's end be handled first, so its final text is in the surface.
  if (parts.isComposing()) await nextTurn();
  for (let pass = 0; pass < FLUSH_PASSES; pass += 1) {
    if (library.getCurrentChapterId() !== chapterId) return;
    const chapter = library.getChapter(chapterId);
    if (!chapter) return;
    const text = textToFlush(parts, chapterId, chapter);
    if (parts.known.sameAsStored(text, chapter.content)) return;
    await parts.save(chapterId, text);
  }
}

function textToFlush(parts: SavingParts, chapterId: string, chapter: Chapter): EditorBuffer {
  const { editor } = parts;
  if (!editor.isDestroyed && !parts.isComposing() && parts.library.getCurrentChapterId() === chapterId) {
    return EditorBuffer.ofDocument(chapterId, editor.state.doc);
  }
  const buffer = parts.buffer();
  if (buffer && buffer.chapterId === chapterId) return buffer;
  return EditorBuffer.ofHtml(chapterId, chapter.content);
}

function nextTurn(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}
