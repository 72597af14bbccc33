// What the session knows of the store's text: the text the surface was loaded from, what the surface
// made of it, and the last text saved with its document. From these it tells whether the surface or
// the buffer still shows the stored text without writing HTML on a keystroke.
// The whole save path: docs/save-path.md.
import type { Node } from '@tiptap/pm/model';
import type { EditorBuffer } from '../editorBuffer';
import type { KnownText } from './sessionTypes';

/** The stored text a surface was loaded from and what the surface made of it (the schema tidies HTML). */
interface LoadedPair {
  stored: string;
  surface: string;
}

export class KnownTexts {
  // The texts the store may hold whose documents are known: the loaded one and the last one saved.
  private loadedText: KnownText | null = null;
  private savedText: KnownText | null = null;
  private loaded: LoadedPair = { stored: '', surface: '' };

  /** A load: the stored text, the surface's HTML of it and its document; nothing is saved from it yet. */
  rememberLoad(stored: string, surface: string, doc: Node): void {
    this.loaded = { stored, surface };
    this.loadedText = { html: stored, doc };
    this.savedText = null;
  }

  /** A save: from then on the store's text is known by its document too. */
  rememberSave(html: string, doc: Node | null): void {
    if (doc) this.savedText = { html, doc };
  }

  /** Whether the surface holds the very document a known text (loaded or saved) was written from. */
  documentShows(doc: Node, html: string): boolean {
    return [this.savedText, this.loadedText].some((known) => known !== null && known.html === html && doc.eq(known.doc));
  }

  /** The surface shows `html` when it holds it exactly or holds what loading `html` made of it. */
  surfaceShows(surface: string, html: string): boolean {
    return surface === html || (this.loaded.stored === html && this.loaded.surface === surface);
  }

  /**
   * Whether the buffer holds the stored text. A document the store's text was loaded or saved
   * from is compared as a document (no HTML is written on a keystroke); anything else by its HTML.
   */
  sameAsStored(buffer: EditorBuffer, stored: string): boolean {
    if (buffer.doc) {
      if (this.documentShows(buffer.doc, stored)) return true;
      if ([this.savedText, this.loadedText].some((known) => known?.html === stored)) return false;
    }
    return this.surfaceShows(buffer.content, stored);
  }
}
