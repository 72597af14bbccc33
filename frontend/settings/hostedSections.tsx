// The sections that the settings dialog hosts for other features: the cloud account (first) and the
// AI settings (last). Each feature replaces its entry here; the dialog hands every section the same
// props: a key that changes at every reset of the dialog (fields and messages start again, statuses
// are read again), and a way to keep the dialog open while something must not be interrupted.
import { Bot, Check } from 'lucide-react';
import { isCloudMode } from '../config/build';
import { AiSettingsSection } from './AiSettingsSection';
import { aiSettingsText } from './aiSettingsTexts';
import { SettingsHint, SettingsSection } from './SettingsSection';

export interface HostedSectionProps {
  resetKey: number;
  /** Raised while an action runs that the dialog must not be closed during (an account deletion). */
  onBusyChange: (busy: boolean) => void;
}

/** Shown only while a cloud account is signed in. */
export { AccountSection } from '../cloud/AccountSection';

/** The cloud edition's AI is the service's own: nothing to configure, no key to read. */
export function ManagedAiCard() {
  return (
    <SettingsSection icon={<Bot />} heading="塔姆塞 AI 服务" ruled>
      <div className="flex flex-col gap-2 rounded-2xl border border-stone-200 bg-stone-50/60 p-4" data-managed-ai="">
        <div className="flex items-center justify-between gap-2">
          <span className="text-sm font-medium text-ink">DeepSeek · {aiSettingsText.managedLine()}</span>
          <span className="inline-flex items-center gap-1 rounded-full bg-emerald-50 px-2 py-0.5 text-xs font-medium text-emerald-700">
            <Check aria-hidden="true" className="h-3.5 w-3.5" />
            {aiSettingsText.managedReady()}
          </span>
        </div>
        <SettingsHint>{aiSettingsText.managedNote()}</SettingsHint>
      </div>
    </SettingsSection>
  );
}

export function AiSection({ resetKey }: HostedSectionProps) {
  return isCloudMode ? <ManagedAiCard /> : <AiSettingsSection resetKey={resetKey} />;
}
