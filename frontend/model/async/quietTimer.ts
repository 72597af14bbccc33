// The delay before an autosave or a draft staging: it runs once the unsaved text has rested.
// The whole save path: docs/save-path.md.
import type { Chapter } from '../records';
import type { EditorBuffer } from '../../editor/editorBuffer';

/** The open chapter's record and the unsaved text of it. */
export interface PendingText {
  record: Chapter;
  text: EditorBuffer;
}

/** Runs once the pending text has stayed the same (same text, same stored record) for its delay. */
export class QuietTimer {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private pending: PendingText | null = null;

  constructor(private readonly delayMs: number) {}

  follow(pending: PendingText | null, run: (pending: PendingText) => void): void {
    const current = this.pending;
    if (pending && current && pending.record === current.record && pending.text.sameText(current.text)) return;
    this.clear();
    if (!pending) return;
    this.pending = pending;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.pending = null;
      run(pending);
    }, this.delayMs);
  }

  waiting(): PendingText | null {
    return this.pending;
  }

  clear(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.pending = null;
  }
}
