// What the window asks of the open chapter's surface: an assistant's edit of a selection, showing a
// search match, and the selection the assistant is told of.
import type { Editor } from '@tiptap/core';
import { translate } from '../../i18n/translate';
import { findFirstMatch, isValidRange, replacementToHtml, textBetweenBlocks } from '../documentText';
import type { AiEditRequest, EditorSelection, RevealSearchMatchDetail } from '../editorEvents';

/** Answers through `respond` before it returns; a refused edit changes nothing. */
export function applyAiEdit(editor: Editor, chapterId: string | null, isComposing: () => boolean, request: AiEditRequest | undefined): void {
  if (!request || typeof request.respond !== 'function') return;
  const { respond } = request;
  if (!chapterId || request.chapterId !== chapterId || editor.isDestroyed) {
    respond(false, translate('editor.switchedChapter'));
    return;
  }
  const { doc } = editor.state;
  const { from, to } = request;
  if (!isValidRange(doc, from, to) || textBetweenBlocks(doc, from, to).trim() !== String(request.text ?? '').trim()) {
    respond(false, translate('editor.selectionChanged'));
    return;
  }
  const replacement = typeof request.replacement === 'string' ? request.replacement : '';
  let replaced = false;
  if (!isComposing() && replacement.trim() !== '') {
    try {
      replaced = editor.chain().focus().insertContentAt({ from, to }, replacementToHtml(replacement)).run();
    } catch {
      replaced = false;
    }
  }
  if (replaced) respond(true);
  else respond(false, translate('editor.replaceFailed'));
}

export function revealSearchMatch(editor: Editor, chapterId: string | null, detail: RevealSearchMatchDetail | undefined): void {
  if (!detail || editor.isDestroyed) return;
  if (detail.chapterId !== chapterId) return;
  const match = findFirstMatch(editor.state.doc, String(detail.query ?? ''));
  if (!match) return;
  editor.chain().focus().setTextSelection(match).scrollIntoView().run();
}

export function currentSelection(editor: Editor, chapterId: string | null): EditorSelection | null {
  if (!chapterId || editor.isDestroyed) return null;
  const { from, to, empty } = editor.state.selection;
  if (empty) return null;
  const text = textBetweenBlocks(editor.state.doc, from, to).trim();
  return text === '' ? null : { chapterId, from, to, text };
}
