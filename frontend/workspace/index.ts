// The story workspace (outline, characters, plot cards, mind map) and its reference dock, and the
// adoption of the assistant's drafts into it.
export { type CreativeDraft, draftFromChapterMemory, mergeDraft, outlineLimitNotice } from './adoption/draftAdoption';
export { DraftAdoptionDialog } from './adoption/DraftAdoptionDialog';
export { type CharacterFieldName, characterFieldNames } from './characterFields';
export { StoryReferenceDock } from './StoryReferenceDock';
export { StoryWorkspaceDialog } from './StoryWorkspaceDialog';
