// The chapter's saved AI results (its history entries without a review), newest first.
import type { AiHistoryEntry } from '../../model/aiRecords';
import { useI18n } from '../../i18n/LanguageProvider';
import { localeForLanguage } from '../../i18n/language';
import { useLibraryStore } from '../../store';
import { confirmDialog } from '../../ui/appDialogs';
import { assistantText } from './assistantTexts';
import type { AssistantModel } from './useAssistant';

export function savedResultTime(time: string | undefined, language: 'zh-CN' | 'en'): string {
  const date = time ? new Date(time) : null;
  if (!date || Number.isNaN(date.getTime())) return '';
  return date.toLocaleString(localeForLanguage(language), { month: 'numeric', day: 'numeric', hour: '2-digit', minute: '2-digit' });
}

export function SavedResults({ model, entries }: { model: AssistantModel; entries: AiHistoryEntry[] }) {
  const { language } = useI18n();
  const deleteAiHistory = useLibraryStore((state) => state.deleteAiHistory);
  const chapterId = model.chapter?.id ?? null;

  async function remove(entry: AiHistoryEntry) {
    if (chapterId === null || !(await confirmDialog(assistantText.deleteQuestion(), { danger: true }))) return;
    try {
      await deleteAiHistory(chapterId, entry.id);
      if (model.selectedSavedId === entry.id) model.setSelectedSavedId(null);
    } catch (failure) {
      model.setError({ text: failure instanceof Error && failure.message.trim() !== '' ? failure.message : assistantText.deleteFailed(), detail: '' });
    }
  }

  return (
    <section className="flex flex-col gap-2 rounded-2xl border border-stone-200 bg-white/80 p-3" data-saved-results="">
      <div className="flex items-center justify-between">
        <h3 className="text-sm font-semibold text-ink">{assistantText.savedResults()}</h3>
        <button type="button" className="text-xs text-stone-500 hover:text-ink" onClick={() => model.setSavedOpen(false)}>
          {assistantText.savedClose()}
        </button>
      </div>
      <p className="text-xs text-stone-500">{assistantText.savedNote()}</p>
      {entries.length === 0 ? (
        <p className="text-xs text-stone-500">{assistantText.savedEmpty()}</p>
      ) : (
        <ul className="flex max-h-64 flex-col gap-1.5 overflow-y-auto">
          {entries.map((entry) => (
            <li key={entry.id} className={`rounded-xl border p-2 ${model.selectedSavedId === entry.id ? 'border-saffel-300 bg-saffel-50' : 'border-stone-100 bg-white'}`} data-saved-entry={entry.id}>
              <button
                type="button"
                className="block w-full text-left"
                onClick={() => {
                  model.setSelectedSavedId(entry.id);
                  model.setError(null);
                  model.keepOriginal();
                }}
              >
                <span className="flex items-center justify-between gap-2 text-xs text-stone-500">
                  <span className="truncate font-medium text-stone-700">{entry.label}</span>
                  <span className="shrink-0">{savedResultTime(entry.createdAt, language)}</span>
                </span>
                <span className="mt-0.5 line-clamp-2 text-xs text-stone-600">{entry.content}</span>
              </button>
              <button type="button" className="mt-1 text-xs text-red-700 hover:underline" onClick={() => void remove(entry)}>
                {assistantText.delete()}
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
