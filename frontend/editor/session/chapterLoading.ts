// Loading stored text into the surface: when the open chapter changes, or its text changes elsewhere
// (a restored version, a sync) while the surface still shows what the store held before. Unsaved
// typing and an open composition are never loaded over. The writer's place goes with each chapter.
import type { Editor } from '@tiptap/core';
import { EditorState } from '@tiptap/pm/state';
import type { Chapter } from '../../model/records';
import type { CompositionGuard } from './compositionGuard';
import type { KnownTexts } from './knownTexts';
import type { PlaceKeeping } from './placeKeeping';
import { STORED_TEXT_PARSE_OPTIONS, type EditorLibrary, type KnownText } from './sessionTypes';

/** Told after the surface took a chapter's stored text (`chapterId` null: no chapter is open). */
export type LoadedListener = (chapterId: string | null, stored: string) => void;

export class ChapterLoading {
  private seenChapterId: string | null | undefined = undefined;
  private seenStored = '';
  private seenRecord: Chapter | undefined = undefined;

  constructor(
    private readonly editor: Editor,
    private readonly library: EditorLibrary,
    private readonly known: KnownTexts,
    private readonly composition: CompositionGuard,
    private readonly places: PlaceKeeping,
    // The document the editor was created with and its stored text, until the first load.
    private createdText: KnownText | null,
    private readonly loaded: LoadedListener,
  ) {}

  /** Follows a change of the store; false when the open chapter's record is the one seen before. */
  followStore(): boolean {
    // Only the open chapter's record matters here; other store changes (records, statuses) pass by.
    const chapterId = this.library.getCurrentChapterId();
    const record = chapterId ? this.library.getChapter(chapterId) : undefined;
    if (this.seenChapterId !== undefined && chapterId === this.seenChapterId && record === this.seenRecord) return false;
    this.seenRecord = record;
    this.loadIfNeeded();
    return true;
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
    const shows = (html: string) => this.known.documentShows(this.editor.state.doc, html) || this.known.surfaceShows(surface(), html);

    let load = chapterChanged;
    if (!chapterChanged) {
      if (this.composition.isComposing() || shows(stored)) load = false;
      else load = shows(previous);
    }
    if (load) this.load(chapterId, stored, surface());
  }

  private load(chapterId: string | null, stored: string, surface: string): void {
    this.composition.reset();
    // The place in the text being left (another chapter's, or this one's before it changed elsewhere).
    this.places.keep();
    // An editor created with the stored text already holds the very document setting it would make.
    const created = this.createdText;
    this.createdText = null;
    const holdsCreated = created !== null && created.html === stored && this.editor.state.doc.eq(created.doc);
    if (!holdsCreated && !this.known.surfaceShows(surface, stored)) {
      this.editor.commands.setContent(stored, { emitUpdate: false, parseOptions: STORED_TEXT_PARSE_OPTIONS });
    }
    // A fresh history per load: undo never brings another chapter's (or an older) text back.
    const { doc, plugins } = this.editor.state;
    this.editor.view.updateState(EditorState.create({ doc, plugins, selection: this.places.selectionIn(chapterId, doc) }));
    // An empty step lets everything that follows the editor's transactions (toolbar, counts) redraw.
    this.editor.view.dispatch(this.editor.state.tr.setMeta('addToHistory', false).setMeta('preventUpdate', true));
    this.known.rememberLoad(stored, this.editor.getHTML(), this.editor.state.doc);
    this.places.shown(chapterId);
    this.loaded(chapterId, stored);
  }
}
