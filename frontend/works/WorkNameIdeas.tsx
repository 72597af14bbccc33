// "AI title ideas" in the bookshelf's dialog for a new or renamed work: six names as chips; a click
// puts one into the title field, and the writer still confirms the dialog.
import { LoaderCircle, Sparkles } from 'lucide-react';
import { useState } from 'react';
import { pickText } from '../i18n/language';
import type { NameRequest } from './useWorkActions';
import { useLibraryStore } from '../store';
import { aiErrorMessage, askForNames, buildTitlePrompt, emptyTitleMaterial, titleMaterial } from '../ai';
import { CancelRequestButton } from '../ui/CancelRequestButton';
import { useCancellableRequest } from '../ui/useCancellableRequest';

const workNameIdeasText = {
  button: () => pickText('AI 帮我取名', 'AI title ideas'),
  hint: () => pickText('点击采用一个名字', 'Choose a title'),
  noNames: () => pickText('AI 没有返回可用名字，请重试。', 'AI did not return usable titles. Please try again.'),
  failed: () => pickText('AI 取名失败，请稍后重试。', 'AI naming failed. Please try again later.'),
};

export function WorkNameIdeas({ request, name, onPick }: { request: NameRequest; name: string; onPick: (name: string) => void }) {
  const [names, setNames] = useState<string[]>([]);
  // A request for names can be cancelled while it runs, and the dialog closing abandons it.
  const naming = useCancellableRequest();
  const running = naming.busy;
  const [error, setError] = useState<string | null>(null);

  async function run() {
    const asked = naming.start();
    if (!asked) return;
    setError(null);
    try {
      const { currentNovelId, creativeData, chapters } = useLibraryStore.getState();
      // The open novel's material only for the open novel itself, or for a new work beside it.
      const useOpen = currentNovelId !== null && (request.kind === 'new' || request.novel.id === currentNovelId);
      const material = useOpen ? titleMaterial(creativeData, chapters) : emptyTitleMaterial;
      const shortStory = request.kind === 'new' && request.projectType === 'shortStory';
      const ideas = await askForNames(buildTitlePrompt(name, shortStory, material), workNameIdeasText.noNames(), workNameIdeasText.failed(), asked.signal);
      if (asked.isCurrent()) setNames(ideas);
    } catch (failure) {
      if (asked.isCurrent()) setError(aiErrorMessage(failure, workNameIdeasText.failed()));
    } finally {
      asked.finish();
    }
  }

  return (
    <div className="mt-3 flex flex-col gap-2" data-work-name-ideas="">
      <div>
        <button
          type="button"
          disabled={running}
          className="inline-flex items-center gap-1.5 rounded-xl border border-saffel-200 px-3 py-1.5 text-xs text-saffel-800 hover:bg-saffel-50 disabled:opacity-50"
          onClick={() => void run()}
        >
          {running ? <LoaderCircle aria-hidden="true" className="h-3.5 w-3.5 animate-spin" /> : <Sparkles aria-hidden="true" className="h-3.5 w-3.5" />}
          {workNameIdeasText.button()}
        </button>
        {running && <CancelRequestButton className="ml-2 rounded-xl border border-stone-200 px-3 py-1.5 text-xs text-stone-600 hover:bg-stone-50" data-cancel-naming="" onCancel={naming.cancel} />}
      </div>
      {names.length > 0 && (
        <div className="flex flex-col gap-1.5">
          <p className="text-xs text-stone-500">{workNameIdeasText.hint()}</p>
          <div className="flex flex-wrap gap-1.5">
            {names.map((idea) => (
              <button key={idea} type="button" className="rounded-full border border-stone-200 px-2.5 py-0.5 text-xs hover:bg-stone-50" onClick={() => onPick(idea)}>
                {idea}
              </button>
            ))}
          </div>
        </div>
      )}
      {error && (
        <p role="alert" className="text-xs text-red-600">
          {error}
        </p>
      )}
    </div>
  );
}
