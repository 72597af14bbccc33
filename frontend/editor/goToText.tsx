// Back to the text from the keyboard: F6 anywhere on the desk puts the caret in the writing surface
// where it was, and so does Escape in a pane or panel that has no use for it. The desk's first Tab
// stop is a link that does the same and names the key. No editor command, input method (Ctrl+Space,
// Shift, Ctrl+., Ctrl+Shift+F) or web view binding uses F6; a modal dialog keeps the keyboard to itself.
import type { Editor } from '@tiptap/core';
import { useEffect } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';

const GO_TO_TEXT_KEY = 'F6';

// The surface of the pane on the desk; there is one.
let focusSurface: (() => void) | null = null;

/** Puts the caret in the writing surface, where it was; false when no chapter is open. */
function goToText(): boolean {
  if (!focusSurface) return false;
  focusSurface();
  return true;
}

const modalOpen = () => document.querySelector('[data-modal-panel]') !== null;

export function useGoToText(editor: Editor | null): void {
  useEffect(() => {
    if (!editor) return undefined;
    const focus = () => {
      if (!editor.isDestroyed) editor.commands.focus(null, { scrollIntoView: true });
    };
    focusSurface = focus;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.isComposing || modalOpen()) return;
      const plain = !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
      if (!plain) return;
      // Escape that a control used (a menu closing, a rename given up) has been handled already.
      const escapeFromPanel = event.key === 'Escape' && !editor.view.dom.contains(document.activeElement);
      if (event.key !== GO_TO_TEXT_KEY && !escapeFromPanel) return;
      event.preventDefault();
      focus();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      if (focusSurface === focus) focusSurface = null;
    };
  }, [editor]);
}

/** The desk's first Tab stop, shown only while it has the focus. */
export function GoToTextLink() {
  const { language } = useI18n();
  return (
    <button
      type="button"
      className="fixed left-3 top-3 z-[60] inline-flex -translate-y-[200%] items-center gap-2 rounded-xl border border-stone-200 bg-white px-3 py-2 text-sm font-medium text-ink shadow-float focus:translate-y-0"
      aria-keyshortcuts={GO_TO_TEXT_KEY}
      title={pickText(
        `随时按 ${GO_TO_TEXT_KEY} 回到正文；在侧栏和面板里按 Esc 也一样。`,
        `Press ${GO_TO_TEXT_KEY} at any time to return to the text; Esc in a pane or panel does the same.`,
        language,
      )}
      onClick={goToText}
    >
      {pickText('跳到正文', 'Go to the text', language)}
      <kbd className="rounded-md border border-stone-300 bg-stone-50 px-1.5 font-sans text-xs text-stone-700">{GO_TO_TEXT_KEY}</kbd>
    </button>
  );
}
