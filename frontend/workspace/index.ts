// The story workspace (outline, characters, plot cards, mind map) and its reference dock.
export { StoryReferenceDock } from './StoryReferenceDock';
export { StoryWorkspaceDialog } from './StoryWorkspaceDialog';
