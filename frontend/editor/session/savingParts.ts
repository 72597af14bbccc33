// What the autosave and a flush read of the session, and how both hand text to the store.
import type { Editor } from '@tiptap/core';
import type { EditorBuffer } from '../editorBuffer';
import type { KnownTexts } from './knownTexts';
import type { EditorLibrary } from './sessionTypes';

export interface SavingParts {
  editor: Editor;
  library: EditorLibrary;
  known: KnownTexts;
  buffer: () => EditorBuffer | null;
  isComposing: () => boolean;
  /** Hands a chapter's text to the store; from then on the store's text is known by its document too. */
  save: (chapterId: string, text: EditorBuffer) => Promise<void>;
}
