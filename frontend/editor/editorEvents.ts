// The window events through which the chapter editor meets the rest of the page.

export const FLUSH_SAVE_EVENT = 'tamsel-flush-save';
export const EDITOR_SELECTION_EVENT = 'tamsel-editor-selection';
export const AI_EDIT_EVENT = 'tamsel-apply-ai-edit';
export const REVEAL_SEARCH_MATCH_EVENT = 'tamsel-reveal-search-match';

export interface FlushSaveDetail {
  waitUntil: (promise: Promise<unknown>) => void;
}

/** The writer's selection in the open chapter; positions are document positions. */
export interface EditorSelection {
  chapterId: string;
  from: number;
  to: number;
  text: string;
}

/** A replacement the AI assistant asks for; the editor answers through `respond` during the dispatch. */
export interface AiEditRequest {
  chapterId: string;
  from: number;
  to: number;
  text: string;
  replacement: string;
  respond: (ok: boolean, message?: string) => void;
}

export interface RevealSearchMatchDetail {
  chapterId: string;
  query: string;
}
