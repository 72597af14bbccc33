// A stand-in for the library store in editor tests: chapters in memory, saves recorded.
import { Editor } from '@tiptap/core';
import { createChapterRecord } from '../model/constructors';
import type { Chapter } from '../model/records';
import type { EditorLibrary } from '../editor/chapterEditorSession';
import { chapterExtensions } from '../editor/extensions/chapterExtensions';

export interface RecordedSave {
  chapterId: string;
  html: string;
}

export class FakeLibrary implements EditorLibrary {
  chapters = new Map<string, Chapter>();
  currentChapterId: string | null = null;
  saves: RecordedSave[] = [];
  /** When set, each save waits for this before it is stored (a slow repository). */
  holdSaves: (() => Promise<void>) | null = null;
  failNextSave: Error | null = null;
  private listeners = new Set<() => void>();

  addChapter(id: string, content: string): Chapter {
    const chapter = { ...createChapterRecord(`章节 ${id}`, 'novel-1'), id, content };
    this.chapters.set(id, chapter);
    this.notify();
    return chapter;
  }

  open(chapterId: string | null): void {
    this.currentChapterId = chapterId;
    this.notify();
  }

  /** A change made elsewhere (a restored version, a reload). */
  replaceContent(chapterId: string, content: string): void {
    const chapter = this.chapters.get(chapterId);
    if (!chapter) return;
    this.chapters.set(chapterId, { ...chapter, content, updatedAt: new Date().toISOString() });
    this.notify();
  }

  getCurrentChapterId(): string | null {
    return this.currentChapterId;
  }

  getChapter(chapterId: string): Chapter | undefined {
    return this.chapters.get(chapterId);
  }

  async saveChapterContent(chapterId: string, html: string): Promise<void> {
    const chapter = this.chapters.get(chapterId);
    if (!chapter || chapter.content === html) return;
    this.saves.push({ chapterId, html });
    // Like the store: the state holds the new text at once, the write follows.
    this.chapters.set(chapterId, { ...chapter, content: html, updatedAt: new Date().toISOString() });
    this.notify();
    if (this.holdSaves) await this.holdSaves();
    if (this.failNextSave) {
      const error = this.failNextSave;
      this.failNextSave = null;
      throw error;
    }
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}

export function createTestEditor(content = '', options: { proofreading?: boolean } = {}): Editor {
  return new Editor({ extensions: chapterExtensions({ proofreading: options.proofreading }), content });
}

/** Types text at the end of the document, as one transaction like a keystroke. */
export function typeAtEnd(editor: Editor, text: string): void {
  const end = editor.state.doc.content.size - 1;
  editor.view.dispatch(editor.state.tr.insertText(text, end));
}
