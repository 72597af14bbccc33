// The account section of the settings dialog: who is signed in, the pen name, the login password and
// deleting the account for good. Shown only in cloud mode with a signed-in writer. Each form keeps
// its own state in a hook beside it (cloud/account/).
import { UserRound } from 'lucide-react';
import { useI18n } from '../i18n/LanguageProvider';
import { SettingsSection, type SettingsSectionProps } from '../settings';
import { displayIdentity, useDeskAccount } from '../deskContract';
import { DeletionForm } from './account/DeletionForm';
import { NicknameForm } from './account/NicknameForm';
import { PasswordForm } from './account/PasswordForm';

export { cleanNickname, deletionConfirmed } from './account/accountRules';

export function AccountSection({ resetKey, onBusyChange }: SettingsSectionProps) {
  const { t } = useI18n();
  const account = useDeskAccount();
  const user = account.user;
  if (account.authProvider !== 'cloudbase' || !user) return null;
  return (
    <SettingsSection icon={<UserRound />} heading={t('settings.account')}>
      <p className="text-sm text-stone-600">
        {t('settings.signedInAs')}
        <span className="ml-2 font-medium text-ink" data-account-identity="">
          {displayIdentity(user)}
        </span>
      </p>
      <NicknameForm key={`nickname-${resetKey}`} user={user} updateNickname={account.updateNickname} />
      <PasswordForm key={`password-${resetKey}`} />
      <DeletionForm key={`deletion-${resetKey}`} user={user} onBusyChange={onBusyChange} />
    </SettingsSection>
  );
}
