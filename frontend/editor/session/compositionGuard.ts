// The input method's composition on the surface: while a composition is open its text is not the
// writer's yet, so nothing takes it into the buffer, loads over it or saves it. Its end is handled a
// turn later, once the surface holds the composed text.
import type { Editor } from '@tiptap/core';

export interface CompositionHooks {
  currentChapterId(): string | null;
  /** A composition began. */
  started(): void;
  /** The composition that began in chapter `began` ended; not told when a load closed it first. */
  ended(began: string | null): void;
}

export class CompositionGuard {
  private compositionOpen = false;
  private compositionChapterId: string | null = null;

  constructor(
    private readonly editor: Editor,
    private readonly hooks: CompositionHooks,
  ) {}

  /** Listens for the surface's composition events; returns what stops listening. */
  listen(): () => void {
    const dom = this.editor.view.dom;
    const onStart = () => this.handleCompositionStart();
    const onEnd = () => this.handleCompositionEnd();
    dom.addEventListener('compositionstart', onStart);
    dom.addEventListener('compositionend', onEnd);
    return () => {
      dom.removeEventListener('compositionstart', onStart);
      dom.removeEventListener('compositionend', onEnd);
    };
  }

  /** Open by the compositionstart mark or by the surface's own composing state. */
  isComposing(): boolean {
    return this.compositionOpen || this.editor.view.composing;
  }

  /** A load replaces the surface's text: a composition open before it is over. */
  reset(): void {
    this.compositionOpen = false;
    this.compositionChapterId = null;
  }

  private handleCompositionStart(): void {
    this.compositionOpen = true;
    this.compositionChapterId = this.hooks.currentChapterId();
    this.hooks.started();
  }

  private handleCompositionEnd(): void {
    setTimeout(() => {
      if (!this.compositionOpen) return;
      this.compositionOpen = false;
      const began = this.compositionChapterId;
      this.compositionChapterId = null;
      this.hooks.ended(began);
    }, 0);
  }
}
