// Adopting a draft of the assistant into the story workspace, through the draft adoption
// dialog: the ticked items are merged into the open work's creative data, and the panel says what
// was added and filled (and what did not fit the text outline).
import { useLibraryStore } from '../../store';
import { DraftAdoptionDialog, mergeDraft } from '../../draftAdoption';
import { assistantText } from './assistantTexts';
import type { AssistantModel } from './useAssistant';

export function AssistantAdoption({ model }: { model: AssistantModel }) {
  const creativeData = useLibraryStore((state) => state.creativeData);
  const currentChapterId = useLibraryStore((state) => state.currentChapterId);
  const draft = model.adoptDraft;

  const adopt = (keys: Set<string>) => {
    if (!draft) return;
    const store = useLibraryStore.getState();
    const { data, report } = mergeDraft(store.creativeData, draft, keys, store.currentChapterId);
    store.updateCreativeData(data);
    model.setAdoptDraft(null);
    model.setContextNotice(assistantText.adopted(report));
  };

  return (
    <DraftAdoptionDialog
      draft={draft}
      creativeData={creativeData}
      currentChapterId={currentChapterId}
      onClose={() => model.setAdoptDraft(null)}
      onApply={adopt}
    />
  );
}
