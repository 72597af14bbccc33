// Deleting the account for good: the opened form, the password, the typed identity, the backup
// promise and the request; after it nothing of the account stays on this device.
import { useEffect, useState, type FormEvent } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import type { DeskUser } from '../../deskContract';
import { clearCloudCache } from '../cloudRepositorySelection';
import { callCloudApi, errorMessageOf } from '../cloudApi';
import { page } from '../page';
import { forgetPendingDrafts } from '../pendingDrafts';
import { forgetProductEvents } from '../productEvents';
import { deletionConfirmed } from './accountRules';

export function useDeletionForm(user: DeskUser, onBusyChange: (busy: boolean) => void) {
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

  return {
    phoneAccount,
    open,
    openForm: () => setOpen(true),
    close,
    password,
    setPassword,
    confirmation,
    setConfirmation,
    backedUp,
    setBackedUp,
    deleting,
    matches,
    error,
    submit,
  };
}
