// The sections that the settings dialog hosts for other features: the cloud account (first) and the
// AI settings (last). Each feature replaces its entry here; the dialog hands every section the same
// props: a key that changes at every reset of the dialog (fields and messages start again, statuses
// are read again), and a way to keep the dialog open while something must not be interrupted.
import { Bot } from 'lucide-react';
import { isCloudMode } from '../config/build';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { SettingsHint, SettingsSection } from './SettingsSection';

export interface HostedSectionProps {
  resetKey: number;
  /** Raised while an action runs that the dialog must not be closed during (an account deletion). */
  onBusyChange: (busy: boolean) => void;
}

/** Shown only while a cloud account is signed in. */
export { AccountSection } from '../cloud/AccountSection';

/** The AI provider and key settings arrive with the AI assistant; until then this says so. */
export function AiSection(_props: HostedSectionProps) {
  const { t, language } = useI18n();
  return (
    <SettingsSection icon={<Bot />} heading={isCloudMode ? '塔姆塞 AI 服务' : t('settings.aiModels')} ruled>
      <SettingsHint>
        {pickText(
          'AI 写作助手尚未在此版本中提供；模型、API 地址与 API Key 的设置会随它一起到来。',
          'The AI writing assistant is not in this version yet. Its model, API URL and API key settings will arrive with it.',
          language,
        )}
      </SettingsHint>
    </SettingsSection>
  );
}
