// The rules the account forms check before they ask the cloud service.
import type { DeskUser } from '../../deskContract';
import { isMainlandPhone } from '../signInRules';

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
