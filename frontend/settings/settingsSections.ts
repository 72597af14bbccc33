// The sections the settings dialog shows for features it does not import itself: the cloud account
// (first, while a cloud account is signed in) and the AI settings (last). The composition root provides
// the edition's; without a provider the dialog shows neither. Every section gets the same
// props: a key that changes at every reset of the dialog (fields and messages start again, statuses are
// read again), and a way to keep the dialog open while something must not be interrupted.
import { createContext, useContext, type ComponentType } from 'react';
import { AiSettingsSection } from './AiSettingsSection';

export interface SettingsSectionProps {
  resetKey: number;
  /** Raised while an action runs that the dialog must not be closed during (an account deletion). */
  onBusyChange: (busy: boolean) => void;
}

export interface SettingsSections {
  /** Null where the build has no accounts (the local edition). */
  AccountSection: ComponentType<SettingsSectionProps> | null;
  AiSection: ComponentType<SettingsSectionProps>;
}

export const localSettingsSections: SettingsSections = { AccountSection: null, AiSection: AiSettingsSection };

export const SettingsSectionsContext = createContext<SettingsSections>({ AccountSection: null, AiSection: () => null });

export function useSettingsSections(): SettingsSections {
  return useContext(SettingsSectionsContext);
}
