// Keeping unsynchronised text on the device: unsaved text is staged once it rests for a moment, and
// what the surface holds when the page goes away.
import type { Editor } from '@tiptap/core';
import type { Chapter } from '../../model/records';
import type { EditorBuffer } from '../editorBuffer';
import type { KnownTexts } from './knownTexts';
import { QuietTimer } from '../../model/async';
import { samePendingText, type PendingText } from './pendingText';
import { DRAFT_STAGING_DELAY_MS, type EditorLibrary, type StagedDraft } from './sessionTypes';

export class DraftStaging {
  private readonly staging = new QuietTimer<PendingText>(DRAFT_STAGING_DELAY_MS, samePendingText);

  constructor(
    private readonly editor: Editor,
    private readonly library: EditorLibrary,
    private readonly known: KnownTexts,
    private readonly buffer: () => EditorBuffer | null,
    private readonly stageDraft: (draft: StagedDraft) => void,
  ) {}

  follow(pending: PendingText | null): void {
    this.staging.follow(pending, ({ record, text }) => this.stage(record, text.content));
  }

  clear(): void {
    this.staging.clear();
  }

  stageOnPageHide(): void {
    const buffer = this.buffer();
    const chapterId = this.library.getCurrentChapterId();
    if (!chapterId || !buffer || buffer.chapterId !== chapterId) return;
    const record = this.library.getChapter(chapterId);
    if (!record) return;
    const content = this.editor.isDestroyed ? buffer.content : this.editor.getHTML() || buffer.content;
    if (!this.known.surfaceShows(content, record.content)) this.stage(record, content);
  }

  private stage(record: Chapter, content: string): void {
    this.stageDraft({ novelId: record.novelId, chapterId: record.id, content, baseUpdatedAt: record.updatedAt });
  }
}
