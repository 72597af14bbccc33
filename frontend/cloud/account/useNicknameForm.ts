// The pen name being edited, its save and the message that follows.
import { useState, type FormEvent } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import type { DeskUser } from '../../deskContract';
import { errorMessageOf } from '../cloudApi';
import { cleanNickname } from './accountRules';

export function useNicknameForm(user: DeskUser, updateNickname: (nickname: string) => Promise<DeskUser>) {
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

  /** Typing drops the message of the last save. */
  const edit = (value: string) => {
    setText(value);
    setSuccess('');
    setError('');
  };

  const unchanged = trimmed === '' || trimmed === (user.nickname ?? '');
  return { text, saving, success, error, unchanged, edit, save };
}
