import { ThemeProvider } from './appearance/ThemeProvider';
import { LanguageProvider } from './i18n/LanguageProvider';
import { AppShell } from './shell/AppShell';
import { AppDialogs } from './ui/appDialogs';

/** Providers outermost, then the writing desk. In local mode there is no account gate: the desk opens at once. */
export function App() {
  return (
    <ThemeProvider>
      <LanguageProvider>
        <AppShell />
        <AppDialogs />
      </LanguageProvider>
    </ThemeProvider>
  );
}
