// The storage block where the database location cannot be shown: saved to the cloud account, or
// kept in the browser's own storage when the page runs outside the desktop app.
import { Cloud } from 'lucide-react';
import { useI18n } from '../i18n/LanguageProvider';

export function CloudStorageNotice() {
  const { t } = useI18n();
  return (
    <div className="flex flex-col gap-2 rounded-2xl border border-emerald-200 bg-emerald-50 p-3">
      <span className="flex items-center gap-1.5 text-sm font-medium text-emerald-800">
        <Cloud aria-hidden="true" className="h-4 w-4" />
        {t('settings.cloudStorageOn')}
      </span>
      <p className="text-xs leading-relaxed text-stone-600">{t('settings.cloudStorageDescription')}</p>
      <p className="rounded-xl border border-amber-200 bg-amber-50 p-2 text-xs leading-relaxed text-amber-800">{t('settings.cloudCacheWarning')}</p>
    </div>
  );
}

export function BrowserStorageNotice() {
  const { t } = useI18n();
  return <p className="rounded-2xl border border-amber-200 bg-amber-50 p-3 text-xs leading-relaxed text-amber-800">{t('settings.browserStorage')}</p>;
}
