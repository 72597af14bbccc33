// An AI failure as the writer sees it: the sentence that says what happened, the service's own words
// folded under it, and the way to the AI settings when it is about the provider, a binding or a key.
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { OPEN_SETTINGS_EVENT } from '../../deskContract';
import { mentionsAiSettings, type AiErrorText } from '../aiErrors';

export function AiErrorNote({ error, note }: { error: AiErrorText; note?: string }) {
  const { t, language } = useI18n();
  const { text, detail } = error;
  return (
    <div role="alert" className="flex flex-col gap-2 rounded-2xl border border-red-100 bg-red-50 p-3 text-sm text-red-800" data-ai-error="">
      <p className="whitespace-pre-wrap break-words" data-ai-error-text="">
        {text}
      </p>
      {detail !== '' && (
        <details className="text-xs" data-ai-error-detail="">
          <summary className="cursor-pointer select-none text-red-700">{pickText('服务返回的原话', 'What the service said', language)}</summary>
          <p className="mt-1 max-h-32 overflow-y-auto whitespace-pre-wrap break-words rounded-lg bg-white/70 p-2 font-mono text-red-900">{detail}</p>
        </details>
      )}
      {note && <p className="whitespace-pre-wrap break-words">{note}</p>}
      {mentionsAiSettings(`${text}\n${detail}`) && (
        <button
          type="button"
          className="self-start rounded-lg border border-red-200 bg-white px-3 py-1 text-xs font-medium hover:bg-red-100"
          data-ai-error-settings=""
          onClick={() => window.dispatchEvent(new Event(OPEN_SETTINGS_EVENT))}
        >
          {t('common.openAiSettings')}
        </button>
      )}
    </div>
  );
}
