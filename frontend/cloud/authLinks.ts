// Links mailed by the cloud service open the app with a fragment parameter: verify_email or
// reset_password, each three non-empty parts joined by ".".

export interface VerificationLink {
  kind: 'verify';
  value: string;
  emailKey: string;
  verificationId: string;
  token: string;
}

export interface ResetLink {
  kind: 'reset';
  value: string;
  emailKey: string;
  resetId: string;
  token: string;
}

export type AuthLink = VerificationLink | ResetLink;

function threeParts(value: string | null): [string, string, string] | null {
  if (value === null) return null;
  const parts = value.split('.');
  return parts.length === 3 && parts.every((part) => part !== '') ? (parts as [string, string, string]) : null;
}

function fragmentParameters(hash: string): URLSearchParams {
  return new URLSearchParams(hash.startsWith('#') ? hash.slice(1) : hash);
}

export function readVerificationLink(hash: string): VerificationLink | null {
  const value = fragmentParameters(hash).get('verify_email');
  const parts = threeParts(value);
  return parts && value ? { kind: 'verify', value, emailKey: parts[0], verificationId: parts[1], token: parts[2] } : null;
}

export function readResetLink(hash: string): ResetLink | null {
  const value = fragmentParameters(hash).get('reset_password');
  const parts = threeParts(value);
  return parts && value ? { kind: 'reset', value, emailKey: parts[0], resetId: parts[1], token: parts[2] } : null;
}

/** A reset link wins over a verification link in the same fragment. */
export function detectAuthLink(hash: string): AuthLink | null {
  return readResetLink(hash) ?? readVerificationLink(hash);
}

/** Takes the fragment out of the address, keeping path and query, without a new history entry. */
export function removeAuthFragment(): void {
  const { pathname, search } = window.location;
  window.history.replaceState(window.history.state, '', pathname + search);
}
