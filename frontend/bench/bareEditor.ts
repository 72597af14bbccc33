// The reference page of the typing and opening figures: the chapter editor's schema and
// stylesheet on a page of its own, with no store, no React and no autosave around it.
// The benchmark driver opens a chapter with `window.__bareEditor.open(html)` and types into it.
import { Editor } from '@tiptap/core';
import 'lxgw-wenkai-screen-webfont/lxgwwenkaigbscreen.css';
import '../styles/index.css';
import '../editor/editor.css';
import { chapterExtensions } from '../editor';

const surface = document.getElementById('surface');
if (!surface) throw new Error('the page has no surface');

const editor = new Editor({
  element: surface,
  extensions: chapterExtensions({ placeholder: () => '' }),
  editorProps: { attributes: { class: 'tamsel-editor', spellcheck: 'true' } },
});

declare global {
  interface Window {
    __bareEditor?: { open(html: string): void };
  }
}

window.__bareEditor = {
  open(html: string) {
    editor.commands.setContent(html, { emitUpdate: false });
  },
};
