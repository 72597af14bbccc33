// The chapter editor: its pane, the desk's link back to its text, the window events through which it
// meets the page, its schema, the services it is handed: its dialogs and the AI check its proofreading runs.
export { ChapterEditor } from './ChapterEditor';
export { GoToTextLink } from './goToText';
export { AI_EDIT_EVENT, type AiEditRequest, EDITOR_SELECTION_EVENT, type EditorSelection, REVEAL_SEARCH_MATCH_EVENT, type RevealSearchMatchDetail } from './editorEvents';
export { chapterExtensions } from './extensions/chapterExtensions';
export { type ProofreadingIssue } from './proofreading/proofreadingIssue';
export { type EditorServices, EditorServicesContext } from './editorServices';
