// What the chapter editor does between the editing surface and the library store: the editor buffer,
// and the parts in session/ that load stored text, keep the writer's place in each chapter, guard the
// input method's composition, autosave, stage device drafts, flush and answer the window. It holds no
// React state, so it can be driven by a real editor in tests.
// The whole save path: docs/save-path.md.
import type { Editor } from '@tiptap/core';
import { EditorBuffer } from './editorBuffer';
import { markFirstChapterShown } from './firstChapterShown';
import { EDITOR_SELECTION_EVENT, type AiEditRequest, type EditorSelection, type RevealSearchMatchDetail } from './editorEvents';
import { Autosave } from './session/autosave';
import { ChapterLoading } from './session/chapterLoading';
import { chapterPlacesOfDevice } from './session/chapterPlaces';
import { CompositionGuard } from './session/compositionGuard';
import { DraftStaging } from './session/draftStaging';
import { flushEdits } from './session/flush';
import { KnownTexts } from './session/knownTexts';
import { PlaceKeeping } from './session/placeKeeping';
import type { SavingParts } from './session/savingParts';
import type { EditorLibrary, SessionOptions, SessionSnapshot } from './session/sessionTypes';
import { applyAiEdit, currentSelection, revealSearchMatch } from './session/surfaceRequests';
import { listenToWindow } from './session/windowEvents';

export * from './session/sessionTypes';

export class ChapterEditorSession {
  private readonly editor: Editor;
  private readonly library: EditorLibrary;
  private readonly onWritingActivity: () => void;

  private snapshot: SessionSnapshot = { composing: false, loadCount: 0 };
  private readonly listeners = new Set<() => void>();
  private buffer: EditorBuffer | null = null;
  private readonly textListeners = new Set<() => void>();

  private readonly known = new KnownTexts();
  private readonly composition: CompositionGuard;
  private readonly saving: SavingParts;
  private readonly staging: DraftStaging | null;
  private readonly autosave: Autosave;
  private readonly loading: ChapterLoading;
  private readonly places: PlaceKeeping;

  private readonly detachers: Array<() => void> = [];

  constructor(options: SessionOptions) {
    this.editor = options.editor;
    this.library = options.library;
    this.onWritingActivity = options.onWritingActivity ?? (() => {});
    this.composition = new CompositionGuard(this.editor, {
      currentChapterId: () => this.library.getCurrentChapterId(),
      started: () => this.handleCompositionStart(),
      ended: (began) => this.handleCompositionEnd(began),
    });
    this.saving = {
      editor: this.editor,
      library: this.library,
      known: this.known,
      buffer: () => this.buffer,
      isComposing: () => this.isComposing(),
      save: (chapterId, text) => this.save(chapterId, text),
    };
    this.staging = options.stageDraft ? new DraftStaging(this.editor, this.library, this.known, this.saving.buffer, options.stageDraft) : null;
    this.autosave = new Autosave({ ...this.saving, staging: this.staging });
    this.places = new PlaceKeeping(this.editor, options.places ?? chapterPlacesOfDevice, options.scrollArea ?? (() => null));
    this.loading = new ChapterLoading(this.editor, this.library, this.known, this.composition, this.places, options.createdFrom ?? null, (chapterId, stored) =>
      this.handleLoaded(chapterId, stored),
    );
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

    this.detachers.push(this.composition.listen());
    this.detachers.push(this.places.listen());

    const { staging } = this;
    this.detachers.push(
      listenToWindow({
        flushPendingEdits: () => this.flushPendingEdits(),
        applyAiEdit: (request) => this.applyAiEdit(request),
        revealSearchMatch: (detail) => this.revealSearchMatch(detail),
        pageHide: staging ? () => staging.stageOnPageHide() : undefined,
      }),
    );

    this.detachers.push(this.library.subscribe(() => this.handleStoreChange()));
    this.handleStoreChange();
  }

  /** Stops every timer and listener; text still waiting for its autosave is handed to the store now, the place kept. */
  detach(): void {
    this.places.keep();
    this.autosave.handOverWaiting();
    this.autosave.stop();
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
    return this.composition.isComposing();
  }

  /** Saves the surface's text (and keeps the place) now; resolves when the store has it (or at once when nothing changed). */
  flushPendingEdits(): Promise<void> {
    this.places.keep();
    return flushEdits(this.saving);
  }

  // ---- edits and composition ----

  private handleEdit(): void {
    this.onWritingActivity();
    if (this.isComposing()) return;
    this.takeSurfaceIntoBuffer();
  }

  private handleCompositionStart(): void {
    this.publish({ composing: true });
    this.onWritingActivity();
  }

  private handleCompositionEnd(began: string | null): void {
    this.publish({ composing: false });
    if (this.editor.isDestroyed || began === null || began !== this.library.getCurrentChapterId()) return;
    this.takeSurfaceIntoBuffer();
    this.onWritingActivity();
  }

  private takeSurfaceIntoBuffer(): void {
    const chapterId = this.library.getCurrentChapterId();
    if (!chapterId || this.editor.isDestroyed) return;
    this.setBuffer(EditorBuffer.ofDocument(chapterId, this.editor.state.doc));
    this.autosave.syncTimers();
  }

  // ---- the store's side ----

  private handleStoreChange(): void {
    if (!this.loading.followStore()) return;
    this.autosave.syncTimers();
  }

  private handleLoaded(chapterId: string | null, stored: string): void {
    this.setBuffer(chapterId ? EditorBuffer.ofHtml(chapterId, stored) : null);
    this.publish({ composing: false, loadCount: this.snapshot.loadCount + 1 });
    this.announceSelection();
    if (chapterId !== null) markFirstChapterShown();
  }

  /** Hands the text to the store; from then on the store's text is known by its document too. */
  private save(chapterId: string, text: EditorBuffer): Promise<void> {
    const html = text.content;
    this.known.rememberSave(html, text.doc);
    return this.library.saveChapterContent(chapterId, html);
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

  private publish(change: Partial<SessionSnapshot>): void {
    this.snapshot = { ...this.snapshot, ...change };
    for (const listener of [...this.listeners]) listener();
  }

  private setBuffer(buffer: EditorBuffer | null): void {
    this.buffer = buffer;
    for (const listener of [...this.textListeners]) listener();
  }
}
