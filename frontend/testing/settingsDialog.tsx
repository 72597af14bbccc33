// The settings dialog as the app shows it, for the dialog's tests.
import { vi } from 'vitest';
import { ThemeProvider } from '../appearance/ThemeProvider';
import { SettingsDialog } from '../settings/SettingsDialog';
import { localSettingsSections, SettingsSectionsContext } from '../settings/settingsSections';
import { render, type Rendered } from './domTesting';

export function renderSettingsDialog(onClose = vi.fn(), open = true): { rendered: Rendered; onClose: typeof onClose } {
  const rendered = render(
    <ThemeProvider>
      <SettingsSectionsContext.Provider value={localSettingsSections}>
        <SettingsDialog open={open} onClose={onClose} />
      </SettingsSectionsContext.Provider>
    </ThemeProvider>,
  );
  return { rendered, onClose };
}

/** Shows or hides the rendered dialog again. */
export function setSettingsDialogOpen(rendered: Rendered, open: boolean, onClose: () => void = () => {}): void {
  rendered.rerender(
    <ThemeProvider>
      <SettingsSectionsContext.Provider value={localSettingsSections}>
        <SettingsDialog open={open} onClose={onClose} />
      </SettingsSectionsContext.Provider>
    </ThemeProvider>,
  );
}

export function settingsDialog(): HTMLElement {
  const dialog = document.querySelector<HTMLElement>('[role="dialog"]');
  if (!dialog) throw new Error('the settings dialog is not shown');
  return dialog;
}
