// Adopting the assistant's drafts into the story workspace: the rules (nothing existing is overwritten)
// and the dialog that offers the items. The assistant and the workspace both use it, so it lies below
// both and imports neither.
export {
  applyDraftAdoption,
  type CreativeDraft,
  draftFromChapterMemory,
  eventCardNames,
  mergeDraft,
  outlineLimitNotice,
  plotCardFromEvent,
} from './draftAdoption';
export { DraftAdoptionDialog } from './DraftAdoptionDialog';
