import { ThemeProvider } from './i18n/ThemeProvider';
import { LanguageProvider, useI18n } from './i18n/LanguageProvider';

/** Placeholder writing desk until the app shell arrives. */
function DeskPlaceholder() {
  const { t } = useI18n();
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-4 bg-cream text-ink">
      <img src="/brand/tamsel-mark-256.png" alt="" aria-hidden="true" draggable={false} decoding="async" className="h-20 w-20" />
      <h1 className="text-2xl font-semibold">{t('brand.primary')}</h1>
      <p className="text-stone-500">{t('brand.slogan')}</p>
    </main>
  );
}

export function App() {
  return (
    <ThemeProvider>
      <LanguageProvider>
        <DeskPlaceholder />
      </LanguageProvider>
    </ThemeProvider>
  );
}
