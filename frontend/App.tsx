import { ThemeProvider } from './appearance/ThemeProvider';
import type { Edition } from './composition/edition';
import { EditorServicesContext } from './editor';
import { LanguageProvider } from './i18n/LanguageProvider';
import { SettingsSectionsContext } from './settings';
import { AppShell } from './shell/AppShell';
import { AppDialogs } from './ui/appDialogs';

/** Providers outermost, then the account gate (in local mode it opens the desk at once), then the desk. */
export function App({ edition }: { edition: Edition }) {
  const { AccountGate } = edition;
  return (
    <ThemeProvider>
      <LanguageProvider>
        <EditorServicesContext.Provider value={edition.editor}>
          <SettingsSectionsContext.Provider value={edition.settingsSections}>
            <AccountGate>
              <AppShell services={edition.desk} />
            </AccountGate>
          </SettingsSectionsContext.Provider>
        </EditorServicesContext.Provider>
        <AppDialogs />
      </LanguageProvider>
    </ThemeProvider>
  );
}
