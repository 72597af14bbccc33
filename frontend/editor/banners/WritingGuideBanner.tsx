// The first-use guide above the text, until the writer dismisses it.
import { X } from 'lucide-react';
import { useI18n } from '../../i18n/LanguageProvider';
import { BrandMark } from '../../ui/BrandMark';

export function WritingGuideBanner({ onDismiss }: { onDismiss: () => void }) {
  const { t } = useI18n();
  return (
    <div className="flex items-start gap-3 rounded-2xl border border-saffel-200 bg-saffel-50 px-4 py-3">
      <BrandMark className="h-9 w-9 shrink-0 rounded-xl" />
      <div className="min-w-0 flex-1">
        <p className="text-sm font-semibold text-ink">{t('editor.firstUseTitle')}</p>
        <p className="mt-0.5 text-xs leading-relaxed text-stone-600">{t('editor.firstUseDescription')}</p>
      </div>
      <button
        type="button"
        className="flex h-7 w-7 shrink-0 items-center justify-center rounded-lg text-stone-500 hover:bg-white hover:text-stone-600"
        aria-label={t('editor.dismissFirstUse')}
        title={t('editor.dismissFirstUse')}
        onClick={onDismiss}
      >
        <X aria-hidden="true" className="h-4 w-4" />
      </button>
    </div>
  );
}
