// The daily and monthly writing goals, with what has been written today and this month.
import { LoaderCircle, Target } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import type { MessageKey } from '../i18n/translate';
import { getMonthWords, getTodayRecord, useLibraryStore } from '../store';
import { fieldClass, primaryButtonClass } from '../ui/SmallDialog';
import { checkGoals, DAILY_GOAL_RANGE, MONTHLY_GOAL_RANGE } from './goals';
import { MessageLine, SettingsSection } from './SettingsSection';

// Written with the digit grouping of the web view's own locale, as the goal fields are.
const defaultLocaleCount = (value: number) => value.toLocaleString();

export function GoalsSection({ resetKey }: { resetKey: number }) {
  const { t } = useI18n();
  const dailyGoal = useLibraryStore((state) => state.dailyWordGoal);
  const monthlyGoal = useLibraryStore((state) => state.monthlyWordGoal);
  const records = useLibraryStore((state) => state.writingRecords);
  const updateWritingGoals = useLibraryStore((state) => state.updateWritingGoals);
  const [daily, setDaily] = useState(String(dailyGoal));
  const [monthly, setMonthly] = useState(String(monthlyGoal));
  const [message, setMessage] = useState<{ key: MessageKey; error: boolean } | null>(null);
  const [saving, setSaving] = useState(false);

  // At every reset the fields show the stored goals again; a save's own result comes after it.
  useEffect(() => {
    const { dailyWordGoal, monthlyWordGoal } = useLibraryStore.getState();
    setDaily(String(dailyWordGoal));
    setMonthly(String(monthlyWordGoal));
    setMessage(null);
  }, [resetKey]);

  const save = async () => {
    const checked = checkGoals(daily, monthly);
    if (!checked.ok) {
      setMessage({ key: checked.error, error: true });
      return;
    }
    setSaving(true);
    setMessage(null);
    try {
      await updateWritingGoals(checked.daily, checked.monthly);
      setMessage({ key: 'settings.goalsSaved', error: false });
    } catch {
      setMessage({ key: 'settings.goalsSaveError', error: true });
    } finally {
      setSaving(false);
    }
  };

  const boxes = [
    {
      id: 'daily-word-goal',
      label: t('settings.dailyGoal'),
      value: daily,
      onChange: setDaily,
      range: DAILY_GOAL_RANGE,
      written: t('settings.todayWritten', { count: defaultLocaleCount(getTodayRecord(records).words) }),
    },
    {
      id: 'monthly-word-goal',
      label: t('settings.monthlyGoal'),
      value: monthly,
      onChange: setMonthly,
      range: MONTHLY_GOAL_RANGE,
      written: t('settings.monthWritten', { count: defaultLocaleCount(getMonthWords(records)) }),
    },
  ];

  return (
    <SettingsSection icon={<Target />} heading={t('settings.goals')} ruled>
      <div className="grid grid-cols-2 gap-3">
        {boxes.map((box) => (
          <div key={box.id} className="flex flex-col gap-1.5 rounded-2xl border border-stone-200 bg-white p-3">
            <label htmlFor={box.id} className="text-xs font-medium text-stone-600">
              {box.label}
            </label>
            <div className="flex items-center gap-2">
              <input
                id={box.id}
                type="number"
                inputMode="numeric"
                min={box.range.min}
                max={box.range.max}
                step={box.range.step}
                value={box.value}
                onChange={(event) => box.onChange(event.target.value)}
                className={fieldClass}
              />
              <span className="shrink-0 text-sm text-stone-500">{t('common.words')}</span>
            </div>
            <span className="text-xs text-stone-500">{box.written}</span>
          </div>
        ))}
      </div>
      <MessageLine text={message ? t(message.key) : null} error={message?.error ?? false} />
      <button type="button" className={`${primaryButtonClass} self-start`} disabled={saving} onClick={() => void save()}>
        {saving && <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" />}
        {t('settings.saveGoals')}
      </button>
    </SettingsSection>
  );
}
