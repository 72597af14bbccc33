// The story-memory tab: the chapter's summary beats and character event cards, made on request (and
// in the background in the local edition), and adopted into the story workspace.
import { Import, LoaderCircle, RefreshCw } from 'lucide-react';
import { isCloudMode } from '../../config/build';
import { useI18n } from '../../i18n/LanguageProvider';
import { useLibraryStore } from '../../store';
import { computeContentSignature, countWords } from '../../model/text';
import { CancelRequestButton } from '../../ui/CancelRequestButton';
import { aiErrorText } from '../aiErrors';
import { draftFromChapterMemory } from '../../draftAdoption';
import { MEMORY_MINIMUM_WORDS } from '../storyMemory';
import { AiErrorNote } from '../ui/AiErrorNote';
import { assistantText } from './assistantTexts';
import { savedResultTime } from './SavedResults';
import type { AssistantModel } from './useAssistant';

/** The badge colour of an event card follows the words of its type. */
function eventTypeTone(type: string): string {
  const lower = type.toLowerCase();
  if (type.includes('冲突') || lower.includes('conflict')) return 'bg-red-50 text-red-700';
  if (type.includes('关系') || lower.includes('relationship')) return 'bg-violet-50 text-violet-700';
  if (type.includes('发现') || lower.includes('discovery')) return 'bg-sky-50 text-sky-700';
  return 'bg-emerald-50 text-emerald-700';
}

export function StoryMemoryTab({ model, bridge }: { model: AssistantModel; bridge: boolean }) {
  const { t, language } = useI18n();
  const refreshChapterMemory = useLibraryStore((state) => state.refreshChapterMemory);
  const cancelChapterMemory = useLibraryStore((state) => state.cancelChapterMemory);
  const loadingId = useLibraryStore((state) => state.memoryLoadingChapterId);
  const chapter = model.chapter;
  const length = chapter ? countWords(chapter.content, language) : 0;
  const loading = chapter !== null && loadingId === chapter.id;
  const stale = chapter !== null && chapter.analysisSignature !== '' && chapter.analysisSignature !== computeContentSignature(chapter.content);
  const outline = Array.isArray(chapter?.outline) ? chapter.outline : [];
  const cards = Array.isArray(chapter?.eventCards) ? chapter.eventCards : [];

  async function generate() {
    if (!chapter || loading) return;
    model.setStoryError(null);
    try {
      await refreshChapterMemory(chapter.id);
    } catch (failure) {
      // The host's own texts too: without a provider they say that a key is needed.
      model.setStoryError(aiErrorText(failure, assistantText.memoryFailed()));
    }
  }

  let body;
  if (!chapter || length < MEMORY_MINIMUM_WORDS) {
    body = (
      <div className="flex flex-col items-center gap-1.5 py-6 text-center" data-memory-start="">
        <span aria-hidden="true" className="text-2xl">🌱</span>
        <p className="text-sm font-medium text-ink">{t('assistant.startChapter')}</p>
        <p className="text-xs text-stone-500">{isCloudMode ? assistantText.cloudStartHint() : t('assistant.startChapterHint')}</p>
        <p className="text-xs text-stone-500">{t('assistant.currentWords', { count: length })}</p>
      </div>
    );
  } else if (loading && outline.length === 0) {
    body = (
      <p className="flex items-center gap-2 py-6 text-sm text-stone-500">
        <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" />
        {t('assistant.organizing')}
      </p>
    );
  } else if (outline.length > 0) {
    body = (
      <div className="flex flex-col gap-3" data-memory="">
        <section>
          <h4 className="flex items-center justify-between text-xs font-semibold text-stone-600">
            {t('assistant.outline')}
            <span className="font-normal text-stone-500">{savedResultTime(chapter.analysisUpdatedAt ?? undefined, language)}</span>
          </h4>
          <ol className="mt-1.5 flex flex-col gap-1.5">
            {outline.map((beat, index) => (
              <li key={index} className="rounded-xl bg-white p-2 ring-1 ring-stone-100">
                <p className="text-sm font-medium text-ink">
                  {index + 1}. {String(beat?.title ?? '')}
                </p>
                <p className="whitespace-pre-wrap text-xs text-stone-600">{String(beat?.detail ?? '')}</p>
              </li>
            ))}
          </ol>
        </section>
        <section>
          <h4 className="text-xs font-semibold text-stone-600">{t('assistant.eventCards')}</h4>
          {cards.length === 0 ? (
            <p className="mt-1.5 text-xs text-stone-500">{t('assistant.noEvents')}</p>
          ) : (
            <ul className="mt-1.5 flex flex-col gap-1.5">
              {cards.map((card, index) => (
                <li key={index} className="rounded-xl bg-white p-2 ring-1 ring-stone-100" data-event-card="">
                  <p className="flex items-center gap-2 text-sm font-medium text-ink">
                    {String(card?.character ?? '')}
                    <span className={`rounded px-1.5 text-[11px] ${eventTypeTone(String(card?.type ?? ''))}`}>{String(card?.type ?? '')}</span>
                  </p>
                  <p className="whitespace-pre-wrap text-xs text-stone-600">{String(card?.event ?? '')}</p>
                  <p className="text-xs text-stone-500">
                    {t('assistant.impact')}
                    {String(card?.impact ?? '')}
                  </p>
                </li>
              ))}
            </ul>
          )}
        </section>
      </div>
    );
  } else {
    body = (
      <div className="flex flex-col items-center gap-2 py-6 text-center">
        <p className="text-sm font-medium text-ink">{t('assistant.noMemory')}</p>
        <p className="text-xs text-stone-500">{isCloudMode ? assistantText.cloudNoMemoryHint() : t('assistant.noMemoryHint')}</p>
        <button type="button" className="rounded-xl bg-saffel-500 px-3 py-1.5 text-xs font-medium text-white hover:bg-saffel-600" onClick={() => void generate()}>
          {t('assistant.generateNow')}
        </button>
      </div>
    );
  }

  const adoptDisabled = !chapter || stale || (outline.length === 0 && cards.length === 0);
  return (
    <div className="flex flex-col gap-3" data-story-tab="">
      <div className="flex items-start justify-between gap-2">
        <div>
          <h3 className="text-sm font-semibold text-ink">{t('assistant.currentMemory')}</h3>
          <p className="text-xs text-stone-500">{isCloudMode ? assistantText.cloudMemoryTiming() : t('assistant.memoryTiming')}</p>
        </div>
        <div className="flex gap-1">
          {bridge && (
            <button
              type="button"
              disabled={adoptDisabled}
              title={stale ? assistantText.adoptMemoryStale() : assistantText.adoptMemory()}
              aria-label={stale ? assistantText.adoptMemoryStale() : assistantText.adoptMemory()}
              className="inline-flex h-8 w-8 items-center justify-center rounded-lg text-stone-500 hover:bg-stone-100 disabled:cursor-not-allowed disabled:opacity-40"
              data-adopt-memory=""
              onClick={() => chapter && model.setAdoptDraft(draftFromChapterMemory(chapter))}
            >
              <Import aria-hidden="true" className="h-4 w-4" />
            </button>
          )}
          <button
            type="button"
            disabled={!chapter || length < MEMORY_MINIMUM_WORDS || loading}
            title={t('assistant.refreshMemory')}
            aria-label={t('assistant.refreshMemory')}
            className="inline-flex h-8 w-8 items-center justify-center rounded-lg text-stone-500 hover:bg-stone-100 disabled:cursor-not-allowed disabled:opacity-40"
            data-refresh-memory=""
            onClick={() => void generate()}
          >
            {loading ? <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" /> : <RefreshCw aria-hidden="true" className="h-4 w-4" />}
          </button>
          {loading && <CancelRequestButton className="h-8 shrink-0 rounded-lg border border-stone-200 bg-white px-2 text-xs text-stone-600 hover:bg-stone-100" data-cancel-memory="" onCancel={() => cancelChapterMemory(chapter.id)} />}
        </div>
      </div>
      {stale && <p className="rounded-xl bg-amber-50 p-2 text-xs text-amber-800">{t('assistant.memoryStale')}</p>}
      {model.storyError && <AiErrorNote error={model.storyError} />}
      {body}
    </div>
  );
}
