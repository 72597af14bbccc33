// Changing the login password: the three fields, whether they are shown, the request and its message.
import { useState, type FormEvent } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import { callCloudApi, errorMessageOf } from '../cloudApi';

export function usePasswordForm() {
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

  const toggleShown = () => setShown((value) => !value);
  const complete = current !== '' && next !== '' && confirm !== '';
  return { current, setCurrent, next, setNext, confirm, setConfirm, shown, toggleShown, changing, complete, success, error, submit };
}
