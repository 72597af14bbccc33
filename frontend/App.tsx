import { ThemeProvider } from './appearance/ThemeProvider';
import { AccountGate } from './cloud/AccountGate';
import { LanguageProvider } from './i18n/LanguageProvider';
import { AppShell } from './shell/AppShell';
import { AppDialogs } from './ui/appDialogs';

/** Providers outermost, then the account gate (in local mode it opens the desk at once), then the desk. */
export function App() {
  return (
    <ThemeProvider>
      <LanguageProvider>
        <AccountGate>
          <AppShell />
        </AccountGate>
        <AppDialogs />
      </LanguageProvider>
    </ThemeProvider>
  );
}
