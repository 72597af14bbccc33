// The form that deletes the account for good, closed until the writer opens it.
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { MessageLine, SettingsHint } from '../../settings';
import { displayIdentity, type DeskUser } from '../../deskContract';
import { dangerButtonClass, fieldClass, secondaryButtonClass } from '../../ui/SmallDialog';
import { AccountBlock } from './AccountBlock';
import { useDeletionForm } from './useDeletionForm';

export function DeletionForm({ user, onBusyChange }: { user: DeskUser; onBusyChange: (busy: boolean) => void }) {
  const { t, language } = useI18n();
  const form = useDeletionForm(user, onBusyChange);

  if (!form.open) {
    return (
      <AccountBlock title={t('settings.deleteAccount')}>
        <SettingsHint>{t('settings.deleteAccountCloudDescription')}</SettingsHint>
        <button type="button" className={`${secondaryButtonClass} self-start text-red-700`} onClick={form.openForm}>
          {t('settings.deleteAccountOpen')}
        </button>
      </AccountBlock>
    );
  }

  return (
    <AccountBlock title={t('settings.deleteAccount')}>
      <SettingsHint>{t('settings.deleteAccountCloudDescription')}</SettingsHint>
      <form className="flex flex-col gap-2" onSubmit={(event) => void form.submit(event)}>
        <label className="flex flex-col gap-1 text-xs text-stone-600">
          {t('settings.deleteAccountPassword')}
          <input
            className={fieldClass}
            type="password"
            required
            minLength={8}
            maxLength={72}
            autoComplete="current-password"
            disabled={form.deleting}
            value={form.password}
            onChange={(event) => form.setPassword(event.target.value)}
          />
        </label>
        <label className="flex flex-col gap-1 text-xs text-stone-600">
          {form.phoneAccount ? pickText('输入完整注册手机号', 'Enter the full registered phone number', language) : t('settings.deleteAccountCloudConfirmation')}
          <input
            className={fieldClass}
            required
            autoComplete="off"
            spellCheck={false}
            disabled={form.deleting}
            placeholder={displayIdentity(user)}
            value={form.confirmation}
            onChange={(event) => form.setConfirmation(event.target.value)}
          />
        </label>
        <SettingsHint>
          {form.phoneAccount
            ? pickText(
                '请输入完整11位手机号，服务端将在不保存明文号码的前提下完成核验。',
                'Enter all 11 digits. The server will verify it without storing the plain number.',
                language,
              )
            : t('settings.deleteAccountCloudConfirmationHint')}
        </SettingsHint>
        <label className="flex items-start gap-2 text-xs text-stone-600">
          <input type="checkbox" disabled={form.deleting} checked={form.backedUp} onChange={(event) => form.setBackedUp(event.target.checked)} />
          <span>{t('settings.deleteAccountBackup')}</span>
        </label>
        <MessageLine text={form.error} error />
        <div className="flex gap-2">
          <button type="submit" className={dangerButtonClass} disabled={form.deleting || !form.password || !form.matches || !form.backedUp}>
            {form.deleting ? t('settings.deletingAccount') : t('settings.deleteAccountFinal')}
          </button>
          <button type="button" className={secondaryButtonClass} disabled={form.deleting} onClick={form.close}>
            {t('settings.deleteAccountCancel')}
          </button>
        </div>
      </form>
    </AccountBlock>
  );
}
