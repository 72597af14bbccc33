// An AI failure as the writer sees it: the message, and the way to the AI settings when it is about
// the provider, a binding or a key.
import { useI18n } from '../../i18n/LanguageProvider';
import { OPEN_SETTINGS_EVENT } from '../../shell';
import { mentionsAiSettings } from '../aiErrors';

export function AiErrorNote({ text, note }: { text: string; note?: string }) {
  const { t } = useI18n();
  return (
    <div role="alert" className="flex flex-col gap-2 rounded-2xl border border-red-100 bg-red-50 p-3 text-sm text-red-800" data-ai-error="">
      <p className="whitespace-pre-wrap break-words">{note ? `${text}\n\n${note}` : text}</p>
      {mentionsAiSettings(text) && (
        <button
          type="button"
          className="self-start rounded-lg border border-red-200 bg-white px-3 py-1 text-xs font-medium hover:bg-red-100"
          onClick={() => window.dispatchEvent(new Event(OPEN_SETTINGS_EVENT))}
        >
          {t('common.openAiSettings')}
        </button>
      )}
    </div>
  );
}
