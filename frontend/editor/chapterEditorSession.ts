// What the chapter editor does between the editing surface and the library store: the editor buffer,
// autosave, draft staging, input-method composition, flushing, loading stored text and the window events.
// It holds no React state, so it can be driven by a real editor in tests. Its types and timings, the
// autosave's quiet timer and the window's requests to the surface live in session/.
import type { Editor } from '@tiptap/core';
import { EditorState, TextSelection } from '@tiptap/pm/state';
import type { Chapter } from '../model/records';
import { EditorBuffer } from './editorBuffer';
import { markFirstChapterShown } from './firstChapterShown';
import {
  AI_EDIT_EVENT,
  EDITOR_SELECTION_EVENT,
  FLUSH_SAVE_EVENT,
  REVEAL_SEARCH_MATCH_EVENT,
  type AiEditRequest,
  type EditorSelection,
  type FlushSaveDetail,
  type RevealSearchMatchDetail,
} from './editorEvents';
import { QuietTimer, type PendingText } from './session/quietTimer';
import {
  AUTOSAVE_DELAY_MS,
  AUTOSAVE_MAX_WAIT_MS,
  DRAFT_STAGING_DELAY_MS,
  FLUSH_PASSES,
  STORED_TEXT_PARSE_OPTIONS,
  type EditorLibrary,
  type KnownText,
  type SessionOptions,
  type SessionSnapshot,
  type StagedDraft,
} from './session/sessionTypes';
import { applyAiEdit, currentSelection, revealSearchMatch } from './session/surfaceRequests';

export * from './session/sessionTypes';

/** The stored text a surface was loaded from and what the surface made of it (the schema tidies HTML). */
interface LoadedPair {
  stored: string;
  surface: string;
}

export class ChapterEditorSession {
  private readonly editor: Editor;
  private readonly library: EditorLibrary;
  private readonly onWritingActivity: () => void;
  private readonly stageDraft: ((draft: StagedDraft) => void) | undefined;

  private snapshot: SessionSnapshot = { composing: false, loadCount: 0 };
  private readonly listeners = new Set<() => void>();
  private buffer: EditorBuffer | null = null;
  private readonly textListeners = new Set<() => void>();
  // The texts the store may hold whose documents are known: the loaded one and the last one saved.
  private loadedText: KnownText | null = null;
  private savedText: KnownText | null = null;
  private compositionOpen = false;
  private compositionChapterId: string | null = null;

  private seenChapterId: string | null | undefined = undefined;
  private seenStored = '';
  private seenRecord: Chapter | undefined = undefined;
  private loaded: LoadedPair = { stored: '', surface: '' };
  // The document the editor was created with and its stored text, until the first load.
  private createdText: KnownText | null;

  private readonly autosave = new QuietTimer(AUTOSAVE_DELAY_MS);
  private readonly staging = new QuietTimer(DRAFT_STAGING_DELAY_MS);
  // The maximum wait: armed when text first differs from the stored text, due when it runs out.
  // A due save waits for a composition's end and for the save this session has running.
  private maxWaitTimer: ReturnType<typeof setTimeout> | null = null;
  private maxWaitDue = false;
  private autosaveRunning = false;

  private readonly detachers: Array<() => void> = [];

  constructor(options: SessionOptions) {
    this.editor = options.editor;
    this.library = options.library;
    this.onWritingActivity = options.onWritingActivity ?? (() => {});
    this.stageDraft = options.stageDraft;
    this.createdText = options.createdFrom ?? null;
  }

  /** Starts listening to the surface, the store and the window; loads the current chapter. */
  attach(): void {
    const onUpdate = () => this.handleEdit();
    const onSelection = () => this.announceSelection();
    this.editor.on('update', onUpdate);
    this.editor.on('selectionUpdate', onSelection);
    this.detachers.push(() => {
      this.editor.off('update', onUpdate);
      this.editor.off('selectionUpdate', onSelection);
    });

    const dom = this.editor.view.dom;
    const onStart = () => this.handleCompositionStart();
    const onEnd = () => this.handleCompositionEnd();
    dom.addEventListener('compositionstart', onStart);
    dom.addEventListener('compositionend', onEnd);
    this.detachers.push(() => {
      dom.removeEventListener('compositionstart', onStart);
      dom.removeEventListener('compositionend', onEnd);
    });

    this.listenOnWindow(FLUSH_SAVE_EVENT, (event) => {
      const detail = (event as CustomEvent<FlushSaveDetail | undefined>).detail;
      detail?.waitUntil?.(this.flushPendingEdits());
    });
    this.listenOnWindow(AI_EDIT_EVENT, (event) => this.applyAiEdit((event as CustomEvent<AiEditRequest>).detail));
    this.listenOnWindow(REVEAL_SEARCH_MATCH_EVENT, (event) =>
      this.revealSearchMatch((event as CustomEvent<RevealSearchMatchDetail>).detail),
    );
    if (this.stageDraft) this.listenOnWindow('pagehide', () => this.stageOnPageHide());

    this.detachers.push(this.library.subscribe(() => this.handleStoreChange()));
    this.handleStoreChange();
  }

  /** Stops every timer and listener; text still waiting for its autosave is handed to the store now. */
  detach(): void {
    const pending = this.autosave.waiting();
    if (pending && this.library.getCurrentChapterId() === pending.record.id) {
      this.library.saveChapterContent(pending.record.id, pending.text.content).catch(() => {});
    }
    this.autosave.clear();
    this.staging.clear();
    this.stopMaxWait();
    for (const detach of this.detachers.splice(0)) detach();
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): SessionSnapshot => this.snapshot;

  /** Told after every change of the buffer (each keystroke): for what follows the text, such as counts. */
  subscribeText = (listener: () => void): (() => void) => {
    this.textListeners.add(listener);
    return () => this.textListeners.delete(listener);
  };

  getBuffer = (): EditorBuffer | null => this.buffer;

  /** Open by the compositionstart mark or by the surface's own composing state. */
  isComposing(): boolean {
    return this.compositionOpen || this.editor.view.composing;
  }

  /** Saves the surface's text now; resolves when the store has it (or at once when nothing changed). */
  async flushPendingEdits(): Promise<void> {
    const chapterId = this.library.getCurrentChapterId();
    if (!chapterId) return;
    // Lets the composition's end be handled first, so its final text is in the surface.
    if (this.isComposing()) await nextTurn();
    for (let pass = 0; pass < FLUSH_PASSES; pass += 1) {
      if (this.library.getCurrentChapterId() !== chapterId) return;
      const chapter = this.library.getChapter(chapterId);
      if (!chapter) return;
      const text = this.textToFlush(chapterId, chapter);
      if (this.sameAsStored(text, chapter.content)) return;
      await this.save(chapterId, text);
    }
  }

  // ---- edits and composition ----

  private handleEdit(): void {
    this.onWritingActivity();
    if (this.isComposing()) return;
    this.takeSurfaceIntoBuffer();
  }

  private handleCompositionStart(): void {
    this.compositionOpen = true;
    this.compositionChapterId = this.library.getCurrentChapterId();
    this.publish({ composing: true });
    this.onWritingActivity();
  }

  private handleCompositionEnd(): void {
    setTimeout(() => {
      if (!this.compositionOpen) return;
      this.compositionOpen = false;
      const began = this.compositionChapterId;
      this.compositionChapterId = null;
      this.publish({ composing: false });
      if (this.editor.isDestroyed || began === null || began !== this.library.getCurrentChapterId()) return;
      this.takeSurfaceIntoBuffer();
      this.onWritingActivity();
    }, 0);
  }

  private takeSurfaceIntoBuffer(): void {
    const chapterId = this.library.getCurrentChapterId();
    if (!chapterId || this.editor.isDestroyed) return;
    this.setBuffer(EditorBuffer.ofDocument(chapterId, this.editor.state.doc));
    this.syncTimers();
  }

  // ---- the store's side ----

  private handleStoreChange(): void {
    // Only the open chapter's record matters here; other store changes (records, statuses) pass by.
    const chapterId = this.library.getCurrentChapterId();
    const record = chapterId ? this.library.getChapter(chapterId) : undefined;
    if (this.seenChapterId !== undefined && chapterId === this.seenChapterId && record === this.seenRecord) return;
    this.seenRecord = record;
    this.loadIfNeeded();
    this.syncTimers();
  }

  /** Loads the stored text when the chapter changed or the text changed elsewhere; never over unsaved typing. */
  private loadIfNeeded(): void {
    if (this.editor.isDestroyed) return;
    const chapterId = this.library.getCurrentChapterId();
    const chapter = chapterId ? this.library.getChapter(chapterId) : undefined;
    const chapterChanged = chapterId !== this.seenChapterId;
    this.seenChapterId = chapterId;
    const stored = chapter?.content ?? '';
    const previous = this.seenStored;
    this.seenStored = stored;
    // The surface's HTML is written only when its document is not one whose text is known: the
    // store's record changes with every save, and the chapter is usually the one just saved.
    let surfaceHtml: string | null = null;
    const surface = () => (surfaceHtml ??= this.editor.getHTML());
    const shows = (html: string) => this.documentShows(html) || this.surfaceShows(surface(), html);

    let load = chapterChanged;
    if (!chapterChanged) {
      if (this.isComposing() || shows(stored)) load = false;
      else load = shows(previous);
    }
    if (load) this.load(chapterId, stored, surface());
  }

  /** Whether the surface holds the very document a known text (loaded or saved) was written from. */
  private documentShows(html: string): boolean {
    const { doc } = this.editor.state;
    return [this.savedText, this.loadedText].some((known) => known !== null && known.html === html && doc.eq(known.doc));
  }

  private load(chapterId: string | null, stored: string, surface: string): void {
    this.compositionOpen = false;
    this.compositionChapterId = null;
    // An editor created with the stored text already holds the very document setting it would make.
    const created = this.createdText;
    this.createdText = null;
    const holdsCreated = created !== null && created.html === stored && this.editor.state.doc.eq(created.doc);
    if (!holdsCreated && !this.surfaceShows(surface, stored)) {
      this.editor.commands.setContent(stored, { emitUpdate: false, parseOptions: STORED_TEXT_PARSE_OPTIONS });
    }
    // A fresh history per load: undo never brings another chapter's (or an older) text back.
    const { doc, plugins } = this.editor.state;
    this.editor.view.updateState(EditorState.create({ doc, plugins, selection: TextSelection.atStart(doc) }));
    // An empty step lets everything that follows the editor's transactions (toolbar, counts) redraw.
    this.editor.view.dispatch(this.editor.state.tr.setMeta('addToHistory', false).setMeta('preventUpdate', true));
    this.loaded = { stored, surface: this.editor.getHTML() };
    this.loadedText = { html: stored, doc: this.editor.state.doc };
    this.savedText = null;
    this.setBuffer(chapterId ? EditorBuffer.ofHtml(chapterId, stored) : null);
    this.publish({ composing: false, loadCount: this.snapshot.loadCount + 1 });
    this.announceSelection();
    if (chapterId !== null) markFirstChapterShown();
  }

  /** The surface shows `html` when it holds it exactly or holds what loading `html` made of it. */
  private surfaceShows(surface: string, html: string): boolean {
    return surface === html || (this.loaded.stored === html && this.loaded.surface === surface);
  }

  /**
   * Whether the buffer holds the stored text. A document the store's text was loaded or saved
   * from is compared as a document (no HTML is written on a keystroke); anything else by its HTML.
   */
  private sameAsStored(buffer: EditorBuffer, stored: string): boolean {
    if (buffer.doc) {
      for (const known of [this.savedText, this.loadedText]) {
        if (known && known.html === stored && buffer.doc.eq(known.doc)) return true;
      }
      if ([this.savedText, this.loadedText].some((known) => known?.html === stored)) return false;
    }
    return this.surfaceShows(buffer.content, stored);
  }

  private textToFlush(chapterId: string, chapter: Chapter): EditorBuffer {
    if (!this.editor.isDestroyed && !this.isComposing() && this.library.getCurrentChapterId() === chapterId) {
      return EditorBuffer.ofDocument(chapterId, this.editor.state.doc);
    }
    const { buffer } = this;
    if (buffer && buffer.chapterId === chapterId) return buffer;
    return EditorBuffer.ofHtml(chapterId, chapter.content);
  }

  /** Hands the text to the store; from then on the store's text is known by its document too. */
  private save(chapterId: string, text: EditorBuffer): Promise<void> {
    const html = text.content;
    if (text.doc) this.savedText = { html, doc: text.doc };
    return this.library.saveChapterContent(chapterId, html);
  }

  // ---- autosave and draft staging ----

  /** The current chapter and the buffer's text when the buffer holds unsaved text of it. */
  private pendingText(): PendingText | null {
    const chapterId = this.library.getCurrentChapterId();
    const { buffer } = this;
    if (!chapterId || !buffer || buffer.chapterId !== chapterId) return null;
    const record = this.library.getChapter(chapterId);
    if (!record || this.sameAsStored(buffer, record.content)) return null;
    return { record, text: buffer };
  }

  private syncTimers(): void {
    const pending = this.pendingText();
    this.autosave.follow(pending, (text) => this.autosaveNow(text));
    if (this.stageDraft) this.staging.follow(pending, ({ record, text }) => this.stage(record, text.content));
    if (!pending) this.stopMaxWait();
    else if (this.maxWaitTimer === null && !this.maxWaitDue) {
      this.maxWaitTimer = setTimeout(() => {
        this.maxWaitTimer = null;
        this.maxWaitDue = true;
        this.saveWhenDue();
      }, AUTOSAVE_MAX_WAIT_MS);
    }
    this.saveWhenDue();
  }

  private autosaveNow({ record, text }: PendingText): void {
    if (this.library.getCurrentChapterId() !== record.id) return;
    // Two documents can write the same HTML: then there is nothing to save.
    if (this.surfaceShows(text.content, record.content)) return;
    this.autosaveRunning = true;
    // A failure shows through the store's save status; the next change starts a new save.
    this.save(record.id, text)
      .catch(() => {})
      .finally(() => {
        this.autosaveRunning = false;
        this.saveWhenDue();
      });
  }

  /** Saves the unsaved text now if the maximum wait has run out, once nothing holds it back. */
  private saveWhenDue(): void {
    if (!this.maxWaitDue || this.autosaveRunning || this.isComposing() || this.editor.isDestroyed) return;
    const pending = this.pendingText();
    this.maxWaitDue = false;
    if (!pending) return;
    this.autosave.clear();
    this.autosaveNow(pending);
  }

  private stopMaxWait(): void {
    if (this.maxWaitTimer !== null) clearTimeout(this.maxWaitTimer);
    this.maxWaitTimer = null;
    this.maxWaitDue = false;
  }

  private stage(record: Chapter, content: string): void {
    this.stageDraft?.({ novelId: record.novelId, chapterId: record.id, content, baseUpdatedAt: record.updatedAt });
  }

  private stageOnPageHide(): void {
    const { buffer } = this;
    const chapterId = this.library.getCurrentChapterId();
    if (!chapterId || !buffer || buffer.chapterId !== chapterId) return;
    const record = this.library.getChapter(chapterId);
    if (!record) return;
    const content = this.editor.isDestroyed ? buffer.content : this.editor.getHTML() || buffer.content;
    if (!this.surfaceShows(content, record.content)) this.stage(record, content);
  }

  // ---- window events ----

  /** Answers through `respond` before the dispatch returns; a refused edit changes nothing. */
  applyAiEdit(request: AiEditRequest | undefined): void {
    applyAiEdit(this.editor, this.library.getCurrentChapterId(), () => this.isComposing(), request);
  }

  revealSearchMatch(detail: RevealSearchMatchDetail | undefined): void {
    revealSearchMatch(this.editor, this.library.getCurrentChapterId(), detail);
  }

  private announceSelection(): void {
    window.dispatchEvent(new CustomEvent<EditorSelection | null>(EDITOR_SELECTION_EVENT, { detail: currentSelection(this.editor, this.library.getCurrentChapterId()) }));
  }

  // ---- plumbing ----

  private listenOnWindow(type: string, listener: (event: Event) => void): void {
    window.addEventListener(type, listener);
    this.detachers.push(() => window.removeEventListener(type, listener));
  }

  private publish(change: Partial<SessionSnapshot>): void {
    this.snapshot = { ...this.snapshot, ...change };
    for (const listener of [...this.listeners]) listener();
  }

  private setBuffer(buffer: EditorBuffer | null): void {
    this.buffer = buffer;
    for (const listener of [...this.textListeners]) listener();
  }
}

function nextTurn(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}
