// The account's pen name and its save.
import { useI18n } from '../../i18n/LanguageProvider';
import { MessageLine, SettingsHint } from '../../settings';
import type { DeskUser } from '../../deskContract';
import { fieldClass, primaryButtonClass } from '../../ui/SmallDialog';
import { AccountBlock } from './AccountBlock';
import { useNicknameForm } from './useNicknameForm';

export function NicknameForm({ user, updateNickname }: { user: DeskUser; updateNickname: (nickname: string) => Promise<DeskUser> }) {
  const { t } = useI18n();
  const form = useNicknameForm(user, updateNickname);

  return (
    <AccountBlock title={t('settings.nickname')}>
      <form className="flex flex-col gap-2" onSubmit={(event) => void form.save(event)}>
        <div className="flex gap-2">
          <input
            className={fieldClass}
            required
            maxLength={30}
            aria-label={t('settings.nickname')}
            placeholder={t('settings.nicknamePlaceholder')}
            value={form.text}
            onChange={(event) => form.edit(event.target.value)}
          />
          <button type="submit" className={`${primaryButtonClass} shrink-0`} disabled={form.saving || form.unchanged}>
            {t('settings.saveNickname')}
          </button>
        </div>
        <SettingsHint>{t('settings.nicknameHint')}</SettingsHint>
        <MessageLine text={form.success} error={false} />
        <MessageLine text={form.error} error />
      </form>
    </AccountBlock>
  );
}
