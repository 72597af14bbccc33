// The writing-tools tab: story context, quick actions, the answer area and the question box.
import { Send } from 'lucide-react';
import { useI18n } from '../../i18n/LanguageProvider';
import { getQuickActions } from '../prompts/quickActions';
import { assistantText } from './assistantTexts';
import { ContextPicker } from './ContextPicker';
import { ReplyArea } from './ReplyArea';
import { SavedResults } from './SavedResults';
import type { AssistantModel } from './useAssistant';
import type { AiHistoryEntry } from '../../model/aiRecords';

const QUESTION_LENGTH = 3000;

export function WritingToolsTab({ model, bridge, savedEntries }: { model: AssistantModel; bridge: boolean; savedEntries: AiHistoryEntry[] }) {
  const { t, language } = useI18n();
  const actions = getQuickActions(language);
  const selected = model.selectedSavedId ? (savedEntries.find((entry) => entry.id === model.selectedSavedId) ?? null) : null;
  // An action that runs in this chapter rests until it answers or is cancelled; the others stay usable.
  const runningKeys = new Set(model.running.map((request) => request.key));
  return (
    <div className="flex flex-col gap-3">
      {model.savedOpen && <SavedResults model={model} entries={savedEntries} />}
      {bridge && <ContextPicker model={model} creativeData={model.creativeData} />}
      <div className="grid grid-cols-2 gap-2" data-quick-actions="">
        {actions.map((action) => (
          <button
            key={action.id}
            type="button"
            disabled={runningKeys.has(action.id)}
            aria-busy={runningKeys.has(action.id)}
            title={action.scope === 'selection' ? t('assistant.selectionOnly') : undefined}
            className="flex items-center gap-1.5 rounded-xl border border-stone-200 bg-white px-2.5 py-2 text-left text-xs text-stone-700 hover:border-saffel-300 hover:bg-saffel-50 disabled:cursor-not-allowed disabled:opacity-50"
            data-quick-action={action.id}
            onClick={() => model.runQuickAction(action)}
          >
            <span aria-hidden="true">{action.icon}</span>
            <span className="min-w-0 flex-1 leading-snug">{action.label}</span>
            {action.scope === 'selection' && <span className="shrink-0 rounded bg-stone-100 px-1 text-[10px] text-stone-600">{t('assistant.selection')}</span>}
          </button>
        ))}
      </div>
      <ReplyArea model={model} selected={selected} bridge={bridge} />
      <div className="flex items-end gap-2">
        <textarea
          ref={model.questionBox}
          rows={2}
          maxLength={QUESTION_LENGTH}
          value={model.question}
          placeholder={model.conversation.length > 0 ? t('assistant.followUpPlaceholder') : t('assistant.askPlaceholder')}
          className="min-h-[3.25rem] flex-1 resize-none rounded-xl border border-stone-200 bg-white px-3 py-2 text-sm outline-none focus:border-saffel-400 focus:ring-2 focus:ring-saffel-200"
          data-question=""
          onChange={(event) => model.setQuestion(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
              event.preventDefault();
              model.askQuestion();
            }
          }}
        />
        <button
          type="button"
          disabled={model.questionRunning || model.question.trim() === ''}
          aria-label={assistantText.send()}
          title={assistantText.send()}
          className="inline-flex h-10 w-10 items-center justify-center rounded-xl bg-saffel-500 text-white hover:bg-saffel-600 disabled:cursor-not-allowed disabled:opacity-50"
          onClick={model.askQuestion}
        >
          <Send aria-hidden="true" className="h-4 w-4" />
        </button>
      </div>
    </div>
  );
}
