// The AI panel in the right-hand pane: writing tools and story memory for the open chapter.
import { History, Sparkles } from 'lucide-react';
import { useMemo } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import type { AssistantPanelProps } from '../../deskContract';
import { BrandMark } from '../../ui/BrandMark';
import { AiErrorBoundary } from '../ui/AiErrorBoundary';
import { assistantText } from './assistantTexts';
import { StoryMemoryTab } from './StoryMemoryTab';
import { useAssistant, type AssistantTab } from './useAssistant';
import { WritingToolsTab } from './WritingToolsTab';
import { AssistantAdoption } from './AssistantAdoption';

const SAVED_BADGE_LIMIT = 50;

function Panel({ creativeBridgeEnabled = true, externalReference, onExternalReferenceHandled }: AssistantPanelProps) {
  const { t } = useI18n();
  const model = useAssistant({ creativeBridgeEnabled, externalReference, onExternalReferenceHandled });
  const history = model.chapter?.aiHistory;
  const savedEntries = useMemo(() => (Array.isArray(history) ? history.filter((entry) => !entry.review) : []), [history]);
  const tabs: { id: AssistantTab; label: string }[] = [
    { id: 'assistant', label: t('assistant.writing') },
    { id: 'story', label: t('assistant.story') },
  ];
  return (
    <div className="flex h-full flex-col" data-assistant-panel="">
      <header className="flex flex-col gap-2 border-b border-stone-100 px-4 pt-4 pb-3">
        <div className="flex items-center gap-2">
          <BrandMark className="h-7 w-7 rounded-lg" />
          <h2 className="text-sm font-semibold text-ink">{t('assistant.title')}</h2>
          <button
            type="button"
            className="relative ml-auto inline-flex h-8 w-8 items-center justify-center rounded-lg text-stone-500 hover:bg-stone-100"
            title={assistantText.savedResults()}
            aria-label={assistantText.savedResults()}
            aria-pressed={model.savedOpen}
            data-saved-toggle=""
            onClick={() => {
              model.setTab('assistant');
              model.setSavedOpen(!model.savedOpen);
            }}
          >
            <History aria-hidden="true" className="h-4 w-4" />
            {savedEntries.length > 0 && (
              <span className="absolute -top-0.5 -right-0.5 min-w-4 rounded-full bg-saffel-500 px-1 text-[10px] leading-4 text-white" data-saved-count="">
                {Math.min(savedEntries.length, SAVED_BADGE_LIMIT)}
              </span>
            )}
          </button>
          <Sparkles aria-hidden="true" className="h-4 w-4 text-saffel-500" />
        </div>
        <p className="text-xs text-stone-500">{t('assistant.subtitle')}</p>
        <div role="tablist" className="grid grid-cols-2 gap-1 rounded-xl bg-stone-100 p-1">
          {tabs.map((tab) => (
            <button
              key={tab.id}
              type="button"
              role="tab"
              aria-selected={model.tab === tab.id}
              className={`rounded-lg px-2 py-1 text-xs font-medium ${model.tab === tab.id ? 'bg-white text-ink shadow-sm' : 'text-stone-500 hover:text-ink'}`}
              data-assistant-tab={tab.id}
              onClick={() => model.setTab(tab.id)}
            >
              {tab.label}
            </button>
          ))}
        </div>
      </header>
      <div className="min-h-0 flex-1 overflow-y-auto px-4 py-3">
        {model.tab === 'assistant' ? (
          <WritingToolsTab model={model} bridge={creativeBridgeEnabled} savedEntries={savedEntries} />
        ) : (
          <StoryMemoryTab model={model} bridge={creativeBridgeEnabled} />
        )}
      </div>
      {creativeBridgeEnabled && <AssistantAdoption model={model} />}
    </div>
  );
}

export function AssistantPanel(props: AssistantPanelProps) {
  return (
    <AiErrorBoundary>
      <Panel {...props} />
    </AiErrorBoundary>
  );
}
