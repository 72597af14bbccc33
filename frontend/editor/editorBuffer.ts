// What the editor holds of the open chapter between saves. While the writer types it is the
// surface's document itself; its HTML is written out only when something asks for it (the
// autosave, a flush, a chapter switch) and then kept, so a document is serialised at most once.
import { getHTMLFromFragment } from '@tiptap/core';
import type { Node } from '@tiptap/pm/model';

export class EditorBuffer {
  private html: string | null;

  private constructor(
    readonly chapterId: string,
    /** The document the text comes from; null for text taken as HTML (a load). */
    readonly doc: Node | null,
    html: string | null,
  ) {
    this.html = html;
  }

  static ofDocument(chapterId: string, doc: Node): EditorBuffer {
    return new EditorBuffer(chapterId, doc, null);
  }

  static ofHtml(chapterId: string, html: string): EditorBuffer {
    return new EditorBuffer(chapterId, null, html);
  }

  /** The chapter's HTML, as the editor's getHTML() writes it for this document. */
  get content(): string {
    if (this.html === null) this.html = documentHtml(this.doc!);
    return this.html;
  }

  /** Whether both hold the same text, compared without writing HTML when both are documents. */
  sameText(other: EditorBuffer): boolean {
    if (this === other) return true;
    if (this.doc && other.doc) return this.doc.eq(other.doc);
    return this.content === other.content;
  }
}

/** The HTML of a whole document, exactly as the editor's getHTML() gives it. */
function documentHtml(doc: Node): string {
  return getHTMLFromFragment(doc.content, doc.type.schema);
}
