// The settings dialog, its section frame, and the sections the composition root hands it.
export { SettingsDialog } from './SettingsDialog';
export { MessageLine, SettingsHint, SettingsSection } from './SettingsSection';
export { ManagedAiCard } from './ManagedAiCard';
export { localSettingsSections, type SettingsSectionProps, type SettingsSections, SettingsSectionsContext } from './settingsSections';
