// The account section of the settings dialog: who is signed in, the pen name, the login password and
// deleting the account for good. Shown only in cloud mode with a signed-in writer.
import { Eye, EyeOff, UserRound } from 'lucide-react';
import { useEffect, useState, type FormEvent, type ReactNode } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import type { SettingsSectionProps } from '../settings';
import { MessageLine, SettingsHint, SettingsSection } from '../settings';
import { displayIdentity, useDeskAccount, type DeskUser } from '../shell';
import { clearCloudCache } from './cloudRepositorySelection';
import { dangerButtonClass, fieldClass, primaryButtonClass, secondaryButtonClass } from '../ui/SmallDialog';
import { callCloudApi, errorMessageOf } from './cloudApi';
import { page } from './page';
import { forgetPendingDrafts } from './pendingDrafts';
import { forgetProductEvents } from './productEvents';
import { isMainlandPhone } from './signInRules';

/** Trimmed, inner runs of white space as one space; null when empty or over 30 code points. */
export function cleanNickname(text: string): string | null {
  const cleaned = text.trim().replace(/\s+/g, ' ');
  return cleaned === '' || [...cleaned].length > 30 ? null : cleaned;
}

/** The new password needs an ASCII letter and a digit besides its 8 to 72 characters. */
export const NEW_PASSWORD_PATTERN = '(?=.*[A-Za-z])(?=.*[0-9]).{8,72}';

export function deletionConfirmed(user: DeskUser, typed: string): boolean {
  if (user.authMethod === 'phone') return isMainlandPhone(typed.replace(/\D/g, ''));
  const email = user.email.trim().toLowerCase();
  return email !== '' && typed.trim().toLowerCase() === email;
}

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

function Block({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-2 rounded-2xl border border-stone-100 bg-stone-50/60 p-4">
      <h4 className="text-sm font-semibold text-ink">{title}</h4>
      {children}
    </div>
  );
}

function NicknameForm({ user, updateNickname }: { user: DeskUser; updateNickname: (nickname: string) => Promise<DeskUser> }) {
  const { t } = useI18n();
  const [text, setText] = useState(user.nickname ?? '');
  const [saving, setSaving] = useState(false);
  const [success, setSuccess] = useState('');
  const [error, setError] = useState('');
  const trimmed = text.trim();

  const save = async (event: FormEvent) => {
    event.preventDefault();
    const nickname = cleanNickname(text);
    if (nickname === null) {
      setError(t('settings.nicknameInvalid'));
      return;
    }
    setSaving(true);
    setSuccess('');
    setError('');
    try {
      const updated = await updateNickname(nickname);
      setText(updated.nickname ?? '');
      setSuccess(t('settings.nicknameSaved'));
    } catch (failure) {
      setError(errorMessageOf(failure, t('settings.nicknameSaveError')));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Block title={t('settings.nickname')}>
      <form className="flex flex-col gap-2" onSubmit={(event) => void save(event)}>
        <div className="flex gap-2">
          <input
            className={fieldClass}
            required
            maxLength={30}
            aria-label={t('settings.nickname')}
            placeholder={t('settings.nicknamePlaceholder')}
            value={text}
            onChange={(event) => {
              setText(event.target.value);
              setSuccess('');
              setError('');
            }}
          />
          <button type="submit" className={`${primaryButtonClass} shrink-0`} disabled={saving || trimmed === '' || trimmed === (user.nickname ?? '')}>
            {t('settings.saveNickname')}
          </button>
        </div>
        <SettingsHint>{t('settings.nicknameHint')}</SettingsHint>
        <MessageLine text={success} error={false} />
        <MessageLine text={error} error />
      </form>
    </Block>
  );
}

function PasswordForm() {
  const { t } = useI18n();
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  const [confirm, setConfirm] = useState('');
  const [shown, setShown] = useState(false);
  const [changing, setChanging] = useState(false);
  const [success, setSuccess] = useState('');
  const [error, setError] = useState('');

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setSuccess('');
    setError('');
    if (next !== confirm) return setError(t('settings.passwordMismatch'));
    if (next === current) return setError(t('settings.passwordSame'));
    setChanging(true);
    try {
      await callCloudApi('/auth/password', { method: 'POST', body: JSON.stringify({ currentPassword: current, newPassword: next }) });
      setCurrent('');
      setNext('');
      setConfirm('');
      setShown(false);
      setSuccess(t('settings.passwordChanged'));
    } catch (failure) {
      setError(errorMessageOf(failure, t('settings.passwordChangeError')));
    } finally {
      setChanging(false);
    }
  };

  const type = shown ? 'text' : 'password';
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
    <Block title={t('settings.changePassword')}>
      <form className="flex flex-col gap-2" onSubmit={(event) => void submit(event)}>
        {field(t('settings.currentPassword'), current, setCurrent, undefined, 'current-password')}
        {field(t('settings.newPassword'), next, setNext, NEW_PASSWORD_PATTERN)}
        {field(t('settings.confirmPassword'), confirm, setConfirm)}
        <div className="flex items-center justify-between gap-2">
          <button type="button" className={secondaryButtonClass} onClick={() => setShown((value) => !value)}>
            {shown ? <EyeOff aria-hidden="true" className="h-4 w-4" /> : <Eye aria-hidden="true" className="h-4 w-4" />}
            {shown ? t('settings.hidePasswords') : t('settings.showPasswords')}
          </button>
          <button type="submit" className={primaryButtonClass} disabled={changing || !current || !next || !confirm}>
            {t('settings.changePassword')}
          </button>
        </div>
        <SettingsHint>{t('settings.passwordHint')}</SettingsHint>
        <MessageLine text={success} error={false} />
        <MessageLine text={error} error />
      </form>
    </Block>
  );
}

function DeletionForm({ user, onBusyChange }: { user: DeskUser; onBusyChange: (busy: boolean) => void }) {
  const { t, language } = useI18n();
  const phoneAccount = user.authMethod === 'phone';
  const [open, setOpen] = useState(false);
  const [password, setPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [backedUp, setBackedUp] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [error, setError] = useState('');
  const matches = deletionConfirmed(user, confirmation);

  useEffect(() => {
    onBusyChange(deleting);
  }, [deleting, onBusyChange]);

  const close = () => {
    setOpen(false);
    setPassword('');
    setConfirmation('');
    setBackedUp(false);
    setError('');
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError('');
    if (!matches) {
      return setError(phoneAccount ? pickText('请输入完整注册手机号。', 'Enter the full registered phone number.', language) : t('settings.deleteAccountCloudWrongConfirmation'));
    }
    if (!backedUp) return setError(t('settings.deleteAccountBackupRequired'));
    if (!user.id) return setError(t('settings.deleteAccountError'));
    setDeleting(true);
    try {
      await callCloudApi('/auth/account', { method: 'DELETE', body: JSON.stringify({ currentPassword: password, confirmIdentity: confirmation }) });
    } catch (failure) {
      console.warn('account_deletion_request_failed', failure instanceof Error ? failure.name : 'UNKNOWN');
      setError(errorMessageOf(failure, t('settings.deleteAccountError')));
      setDeleting(false);
      return;
    }
    // Nothing of the account stays on this device: its cache, its queued events and its drafts.
    await clearCloudCache().catch(() => undefined);
    forgetProductEvents(user.id);
    forgetPendingDrafts(user.id);
    page.reload();
  };

  if (!open) {
    return (
      <Block title={t('settings.deleteAccount')}>
        <SettingsHint>{t('settings.deleteAccountCloudDescription')}</SettingsHint>
        <button type="button" className={`${secondaryButtonClass} self-start text-red-700`} onClick={() => setOpen(true)}>
          {t('settings.deleteAccountOpen')}
        </button>
      </Block>
    );
  }

  return (
    <Block title={t('settings.deleteAccount')}>
      <SettingsHint>{t('settings.deleteAccountCloudDescription')}</SettingsHint>
      <form className="flex flex-col gap-2" onSubmit={(event) => void submit(event)}>
        <label className="flex flex-col gap-1 text-xs text-stone-600">
          {t('settings.deleteAccountPassword')}
          <input
            className={fieldClass}
            type="password"
            required
            minLength={8}
            maxLength={72}
            autoComplete="current-password"
            disabled={deleting}
            value={password}
            onChange={(event) => setPassword(event.target.value)}
          />
        </label>
        <label className="flex flex-col gap-1 text-xs text-stone-600">
          {phoneAccount ? pickText('输入完整注册手机号', 'Enter the full registered phone number', language) : t('settings.deleteAccountCloudConfirmation')}
          <input
            className={fieldClass}
            required
            autoComplete="off"
            spellCheck={false}
            disabled={deleting}
            placeholder={displayIdentity(user)}
            value={confirmation}
            onChange={(event) => setConfirmation(event.target.value)}
          />
        </label>
        <SettingsHint>
          {phoneAccount
            ? pickText(
                '请输入完整11位手机号，服务端将在不保存明文号码的前提下完成核验。',
                'Enter all 11 digits. The server will verify it without storing the plain number.',
                language,
              )
            : t('settings.deleteAccountCloudConfirmationHint')}
        </SettingsHint>
        <label className="flex items-start gap-2 text-xs text-stone-600">
          <input type="checkbox" disabled={deleting} checked={backedUp} onChange={(event) => setBackedUp(event.target.checked)} />
          <span>{t('settings.deleteAccountBackup')}</span>
        </label>
        <MessageLine text={error} error />
        <div className="flex gap-2">
          <button type="submit" className={dangerButtonClass} disabled={deleting || !password || !matches || !backedUp}>
            {deleting ? t('settings.deletingAccount') : t('settings.deleteAccountFinal')}
          </button>
          <button type="button" className={secondaryButtonClass} disabled={deleting} onClick={close}>
            {t('settings.deleteAccountCancel')}
          </button>
        </div>
      </form>
    </Block>
  );
}
