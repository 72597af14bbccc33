// The cloud edition's AI settings: the service's own model, with nothing to configure.
import { Bot, Check } from 'lucide-react';
import { aiSettingsText } from './aiSettingsTexts';
import { SettingsHint, SettingsSection } from './SettingsSection';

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
