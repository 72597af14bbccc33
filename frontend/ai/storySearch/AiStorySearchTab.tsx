// The story search's AI tab: a question about the novel so far, answered from its story archive,
// with quick jumps to the chapters the answer names. Its state lives in the dialog's store, so it
// survives closing the dialog.
import { LoaderCircle, Sparkles } from 'lucide-react';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { useStorySearchState, type AiStorySearchTabProps } from '../../search';
import { requestAi } from '../aiRequest';
import { aiErrorText } from '../aiErrors';
import { isAiCancelled } from '../cancellation';
import { AiErrorNote } from '../ui/AiErrorNote';
import { buildStorySearchPrompt, mentionedChapters } from './storySearch';

const failedText = () => pickText('AI 剧情搜索暂时失败，请稍后再试。', 'AI Story Search is temporarily unavailable. Please try again later.');
const cancelText = () => pickText('取消搜索', 'Cancel search');

// Page memory, like the tab's state: a search runs on while the dialog is closed.
let runningSearch: AbortController | null = null;

function cancelSearch() {
  runningSearch?.abort();
  runningSearch = null;
  useStorySearchState.getState().updateAi({ busy: false });
}

export function AiStorySearchTab({ chapters, onJump }: AiStorySearchTabProps) {
  const { t } = useI18n();
  const ai = useStorySearchState((state) => state.ai);
  const updateAi = useStorySearchState((state) => state.updateAi);

  async function search() {
    const { ai: current, novelId } = useStorySearchState.getState();
    if (current.question.trim() === '' || current.busy) return;
    const controller = new AbortController();
    runningSearch = controller;
    updateAi({ busy: true, error: null, errorDetail: '', answer: '' });
    // The answer belongs to the novel it was asked about; another novel's tab never shows it.
    const stillAsked = () => runningSearch === controller && useStorySearchState.getState().novelId === novelId;
    try {
      const answer = await requestAi(buildStorySearchPrompt(chapters, current.question), 'quality', 'general', controller.signal);
      if (stillAsked()) updateAi({ answer });
    } catch (failure) {
      if (!isAiCancelled(failure) && stillAsked()) {
        const { text, detail } = aiErrorText(failure, failedText());
        updateAi({ error: text, errorDetail: detail });
      }
    } finally {
      if (runningSearch === controller) {
        runningSearch = null;
        updateAi({ busy: false });
      }
    }
  }

  const jumps = ai.answer ? mentionedChapters(chapters, ai.answer) : [];
  let result;
  if (ai.busy) {
    result = (
      <div className="flex flex-col items-center gap-1.5 py-8 text-center" data-story-searching="">
        <LoaderCircle aria-hidden="true" className="h-5 w-5 animate-spin text-saffel-600" />
        <p className="text-sm text-stone-700">{t('search.readingArchive')}</p>
        <p className="text-xs text-stone-500">{t('search.slowHint')}</p>
        <button type="button" className="mt-2 rounded-xl border border-stone-200 px-3 py-1.5 text-xs hover:bg-stone-50" data-cancel-search="" onClick={cancelSearch}>
          {cancelText()}
        </button>
      </div>
    );
  } else if (ai.error) {
    result = <AiErrorNote error={{ text: ai.error, detail: ai.errorDetail }} />;
  } else if (ai.answer) {
    result = (
      <section className="flex flex-col gap-2 rounded-2xl border border-stone-200 bg-stone-50/70 p-4" data-story-answer="">
        <h3 className="text-sm font-semibold text-ink">{t('search.resultTitle')}</h3>
        <p className="whitespace-pre-wrap break-words text-sm leading-relaxed text-ink">{ai.answer}</p>
        {jumps.length > 0 && (
          <div className="flex flex-col gap-1.5">
            <p className="text-xs text-stone-500">{t('search.quickJump')}</p>
            <div className="flex flex-wrap gap-2" data-story-jumps="">
              {jumps.map((chapter) => (
                <button key={chapter.id} type="button" className="rounded-full border border-saffel-200 bg-white px-3 py-1 text-xs text-saffel-800 hover:bg-saffel-50" onClick={() => onJump(chapter.id)}>
                  {chapter.title}
                </button>
              ))}
            </div>
          </div>
        )}
      </section>
    );
  } else {
    result = (
      <div className="rounded-2xl border border-dashed border-stone-200 px-5 py-6 text-center">
        <p aria-hidden="true" className="text-2xl">🧠</p>
        <p className="text-sm font-medium text-stone-700">{t('search.askTitle')}</p>
        <p className="mt-1 text-xs leading-relaxed text-stone-500">{t('search.askDescription')}</p>
      </div>
    );
  }

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto px-6 py-4">
      <label className="flex flex-col gap-2 text-sm font-medium text-stone-700">
        {t('search.aiLabel')}
        <textarea
          rows={3}
          className="min-h-24 w-full resize-y rounded-2xl border border-stone-200 bg-white px-4 py-3 text-sm font-normal text-ink outline-none focus:border-saffel-400 focus:ring-2 focus:ring-saffel-200"
          placeholder={t('search.aiPlaceholder')}
          value={ai.question}
          data-story-question=""
          onChange={(event) => updateAi({ question: event.target.value })}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
              event.preventDefault();
              void search();
            }
          }}
        />
      </label>
      <p className="text-xs text-stone-500">{t('search.aiPrivacy')}</p>
      <div>
        <button
          type="button"
          className="inline-flex items-center gap-1.5 rounded-xl bg-saffel-500 px-4 py-2 text-sm font-medium text-white hover:bg-saffel-600 disabled:opacity-50"
          disabled={ai.question.trim() === '' || ai.busy}
          onClick={() => void search()}
        >
          <Sparkles aria-hidden="true" className="h-4 w-4" />
          {ai.busy ? t('search.searching') : t('search.searchAction')}
        </button>
      </div>
      {result}
    </div>
  );
}
