// What the chapter editor's session is made of and speaks: its timing, the part of the store it uses,
// the draft it stages, the snapshot views draw from and the texts it knows by their documents.
import type { Editor } from '@tiptap/core';
import type { Node } from '@tiptap/pm/model';
import type { Chapter } from '../../model/records';
import type { ChapterPlaces } from './chapterPlaces';

export const AUTOSAVE_DELAY_MS = 2000;
/** Unsaved text waits at most this long for a pause: a long burst of typing is saved meanwhile. */
export const AUTOSAVE_MAX_WAIT_MS = 10_000;
export const DRAFT_STAGING_DELAY_MS = 250;
/** Each pass picks up what was typed while the previous save ran; three is enough to catch up. */
export const FLUSH_PASSES = 3;
/** How stored text becomes a document: spaces the writer typed stay as typed; the line breaks between stored blocks add no text. */
export const STORED_TEXT_PARSE_OPTIONS = { preserveWhitespace: true } as const;

/** The part of the library store the editor reads and writes. */
export interface EditorLibrary {
  getCurrentChapterId(): string | null;
  getChapter(chapterId: string): Chapter | undefined;
  saveChapterContent(chapterId: string, html: string): Promise<void>;
  /** Called after every change of the store's state. */
  subscribe(listener: () => void): () => void;
}

export interface StagedDraft {
  novelId: string;
  chapterId: string;
  content: string;
  baseUpdatedAt: string;
}

/** What views draw from; it changes on loads and compositions, never on a keystroke. */
export interface SessionSnapshot {
  composing: boolean;
  /** Grows on every load, so views can drop per-chapter state (title input, notices). */
  loadCount: number;
}

export interface SessionOptions {
  editor: Editor;
  library: EditorLibrary;
  /** Told of every edit and every start and end of a composition (the writing timer). */
  onWritingActivity?: () => void;
  /** Keeps unsynchronised text on the device; given only in cloud mode with a signed-in writer. */
  stageDraft?: (draft: StagedDraft) => void;
  /** The element the text scrolls in, whose position is part of the writer's place. */
  scrollArea?: () => HTMLElement | null;
  /** Where the writer was in each chapter; the device's record unless given. */
  places?: ChapterPlaces;
  /** The stored text the editor was created with and the document it made: the first load keeps that document while the surface holds it. */
  createdFrom?: KnownText;
}

/** A stored text and the document it was written from: the buffer equals it while it holds that document. */
export interface KnownText {
  html: string;
  doc: Node;
}
