// The autosave: unsaved text is saved once it has rested, and during a long burst of typing once the
// maximum wait runs out. The device draft's staging follows the same unsaved text.
// The whole save path: docs/save-path.md.
import { MaxWait, QuietTimer } from '../../model/async';
import type { DraftStaging } from './draftStaging';
import { samePendingText, type PendingText } from './pendingText';
import type { SavingParts } from './savingParts';
import { AUTOSAVE_DELAY_MS, AUTOSAVE_MAX_WAIT_MS } from './sessionTypes';

export interface AutosaveParts extends SavingParts {
  /** Given only where unsynchronised text is kept on the device. */
  staging: DraftStaging | null;
}

export class Autosave {
  private readonly autosave = new QuietTimer<PendingText>(AUTOSAVE_DELAY_MS, samePendingText);
  // The maximum wait: armed when text first differs from the stored text, due when it runs out.
  // A due save waits for a composition's end and for the save this session has running.
  private readonly maxWait = new MaxWait(AUTOSAVE_MAX_WAIT_MS, () => this.saveWhenDue());
  private autosaveRunning = false;

  constructor(private readonly parts: AutosaveParts) {}

  /** Follows the buffer and the store: restarts, stops or runs the timers for what is unsaved now. */
  syncTimers(): void {
    const pending = this.pendingText();
    this.autosave.follow(pending, (text) => this.autosaveNow(text));
    this.parts.staging?.follow(pending);
    if (!pending) this.maxWait.stop();
    else this.maxWait.arm();
    this.saveWhenDue();
  }

  /** Text still waiting for its autosave is handed to the store now. */
  handOverWaiting(): void {
    const { library } = this.parts;
    const pending = this.autosave.waiting();
    if (pending && library.getCurrentChapterId() === pending.record.id) {
      library.saveChapterContent(pending.record.id, pending.text.content).catch(() => {});
    }
  }

  /** Stops every timer. */
  stop(): void {
    this.autosave.clear();
    this.parts.staging?.clear();
    this.maxWait.stop();
  }

  /** The current chapter and the buffer's text when the buffer holds unsaved text of it. */
  private pendingText(): PendingText | null {
    const { library, known } = this.parts;
    const chapterId = library.getCurrentChapterId();
    const buffer = this.parts.buffer();
    if (!chapterId || !buffer || buffer.chapterId !== chapterId) return null;
    const record = library.getChapter(chapterId);
    if (!record || known.sameAsStored(buffer, record.content)) return null;
    return { record, text: buffer };
  }

  private autosaveNow({ record, text }: PendingText): void {
    if (this.parts.library.getCurrentChapterId() !== record.id) return;
    // Two documents can write the same HTML: then there is nothing to save.
    if (this.parts.known.surfaceShows(text.content, record.content)) return;
    this.autosaveRunning = true;
    // A failure shows through the store's save status; the next change starts a new save.
    this.parts
      .save(record.id, text)
      .catch(() => {})
      .finally(() => {
        this.autosaveRunning = false;
        this.saveWhenDue();
      });
  }

  /** Saves the unsaved text now if the maximum wait has run out, once nothing holds it back. */
  private saveWhenDue(): void {
    if (!this.maxWait.isDue() || this.autosaveRunning || this.parts.isComposing() || this.parts.editor.isDestroyed) return;
    const pending = this.pendingText();
    this.maxWait.stop();
    if (!pending) return;
    this.autosave.clear();
    this.autosaveNow(pending);
  }
}
