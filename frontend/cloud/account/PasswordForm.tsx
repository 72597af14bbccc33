// Changing the login password with the current one.
import { Eye, EyeOff } from 'lucide-react';
import { useI18n } from '../../i18n/LanguageProvider';
import { MessageLine, SettingsHint } from '../../settings';
import { fieldClass, primaryButtonClass, secondaryButtonClass } from '../../ui/SmallDialog';
import { AccountBlock } from './AccountBlock';
import { NEW_PASSWORD_PATTERN } from './accountRules';
import { usePasswordForm } from './usePasswordForm';

export function PasswordForm() {
  const { t } = useI18n();
  const form = usePasswordForm();

  const type = form.shown ? 'text' : 'password';
  const field = (label: string, value: string, onChange: (value: string) => void, pattern?: string, autoComplete = 'new-password') => (
    <label className="flex flex-col gap-1 text-xs text-stone-600">
      {label}
      <input
        className={fieldClass}
        type={type}
        required
        minLength={8}
        maxLength={72}
        pattern={pattern}
        autoComplete={autoComplete}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </label>
  );

  return (
    <AccountBlock title={t('settings.changePassword')}>
      <form className="flex flex-col gap-2" onSubmit={(event) => void form.submit(event)}>
        {field(t('settings.currentPassword'), form.current, form.setCurrent, undefined, 'current-password')}
        {field(t('settings.newPassword'), form.next, form.setNext, NEW_PASSWORD_PATTERN)}
        {field(t('settings.confirmPassword'), form.confirm, form.setConfirm)}
        <div className="flex items-center justify-between gap-2">
          <button type="button" className={secondaryButtonClass} onClick={form.toggleShown}>
            {form.shown ? <EyeOff aria-hidden="true" className="h-4 w-4" /> : <Eye aria-hidden="true" className="h-4 w-4" />}
            {form.shown ? t('settings.hidePasswords') : t('settings.showPasswords')}
          </button>
          <button type="submit" className={primaryButtonClass} disabled={form.changing || !form.complete}>
            {t('settings.changePassword')}
          </button>
        </div>
        <SettingsHint>{t('settings.passwordHint')}</SettingsHint>
        <MessageLine text={form.success} error={false} />
        <MessageLine text={form.error} error />
      </form>
    </AccountBlock>
  );
}
