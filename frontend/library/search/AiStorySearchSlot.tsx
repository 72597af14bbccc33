// The story search's AI tab. It keeps its question, answer, error and busy flag in the dialog's state
// (so they survive closing the dialog); the AI assistant replaces the asking itself. Until then a
// question is answered with the failure the AI views show when no AI is there.
import { Sparkles } from 'lucide-react';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import type { Chapter } from '../records';
import { useStorySearchState } from './storySearchState';

export interface AiStorySearchTabProps {
  chapters: readonly Chapter[];
  /** Opens a chapter named in an answer, without a query. */
  onJump: (chapterId: string) => void;
}

export function AiStorySearchSlot(_props: AiStorySearchTabProps) {
  const { t } = useI18n();
  const ai = useStorySearchState((state) => state.ai);
  const updateAi = useStorySearchState((state) => state.updateAi);

  const ask = () => {
    if (ai.question.trim() === '' || ai.busy) return;
    updateAi({ answer: '', error: pickText('此版本暂不支持 AI 剧情搜索，请等待后续更新。', 'AI Story Search is not available in this version yet.') });
  };

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto px-6 py-4">
      <label className="flex flex-col gap-2 text-sm font-medium text-stone-700">
        {t('search.aiLabel')}
        <textarea
          className="min-h-24 w-full resize-y rounded-2xl border border-stone-200 bg-white px-4 py-3 text-sm font-normal text-ink outline-none focus:border-saffel-400 focus:ring-2 focus:ring-saffel-200"
          placeholder={t('search.aiPlaceholder')}
          value={ai.question}
          onChange={(event) => updateAi({ question: event.target.value, error: null })}
        />
      </label>
      <p className="text-xs text-stone-500">{t('search.aiPrivacy')}</p>
      <div>
        <button
          type="button"
          className="inline-flex items-center gap-1.5 rounded-xl bg-saffel-500 px-4 py-2 text-sm font-medium text-white hover:bg-saffel-600 disabled:opacity-50"
          disabled={ai.question.trim() === '' || ai.busy}
          onClick={ask}
        >
          <Sparkles aria-hidden="true" className="h-4 w-4" />
          {t('search.searchAction')}
        </button>
      </div>
      {ai.error ? (
        <p role="alert" className="rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-700">
          {ai.error}
        </p>
      ) : (
        <div className="rounded-2xl border border-dashed border-stone-200 px-5 py-6 text-center">
          <p className="text-sm font-medium text-stone-700">{t('search.askTitle')}</p>
          <p className="mt-1 text-xs leading-relaxed text-stone-500">{t('search.askDescription')}</p>
        </div>
      )}
    </div>
  );
}
